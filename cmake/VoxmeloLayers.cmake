# One library per source folder, and a build that refuses an include running up a layer.
#
# Each folder under src/ has a CMakeLists.txt that starts with one line saying what its library
# is and declares it:
#
#   # Tapping the bars: taps, taking a tap back, the listening delay, thinning.
#   voxmelo_library(voxmelo_rhythm
#       SOURCES beat_tapping.cpp listening_delay.cpp tap_clock.cpp thinning.cpp
#       DEPENDS voxmelo_musicfiles voxmelo_workfiles)
#
# DEPENDS names the libraries of lower layers whose headers this one includes; they are linked
# PUBLIC. PUBLIC_LIBS and PRIVATE_LIBS name outside libraries (Qt6::Widgets, PkgConfig::SOXR).
# FOLDER is the folder under src/ whose headers the library owns, by default the folder of the
# CMakeLists.txt. A subfolder with a CMakeLists.txt of its own is a library of its own
# (analysis/precise, playback/qt); any other subfolder belongs to its parent's library.
# voxmelo_program(NAME SOURCES ... DEPENDS ...) declares a program the same way.
#
# A library sees the headers of its own folder and of its dependencies (directly or through
# them), nothing else: its include path is a tree of symbolic links made at configure time,
# build/include-trees/NAME/FOLDER/FILE -> src/FOLDER/FILE, for exactly those folders. An
# "#include "app/x.h"" in a library that does not depend on the dialog fails to compile with
# "app/x.h: No such file or directory". A library must be declared after the libraries it
# depends on, so src/CMakeLists.txt adds the folders bottom layer first. Adding or removing a
# file in a folder makes the next build configure again and remake the trees.

set(VOXMELO_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)
set(VOXMELO_TREE_ROOT ${PROJECT_BINARY_DIR}/include-trees)

# The folders under src/ whose headers `name` may include: its own and its dependencies'.
function(_voxmelo_visible_folders out name folder)
    set(folders ${folder})
    foreach(dep IN LISTS ARGN)
        get_property(declared GLOBAL PROPERTY VOXMELO_FOLDERS_${dep} SET)
        if(NOT declared)
            message(FATAL_ERROR "${name} depends on ${dep}, which is not declared yet: "
                                "add the folders to src/CMakeLists.txt bottom layer first")
        endif()
        get_property(depFolders GLOBAL PROPERTY VOXMELO_FOLDERS_${dep})
        list(APPEND folders ${depFolders})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Makes build/include-trees/NAME with a link to every file of the given folders; a subfolder
# that is a library of its own is left out unless it is one of the folders.
function(_voxmelo_include_tree out name)
    set(tree ${VOXMELO_TREE_ROOT}/${name})
    file(REMOVE_RECURSE ${tree})
    foreach(folder IN LISTS ARGN)
        file(MAKE_DIRECTORY ${tree}/${folder})
        file(GLOB entries CONFIGURE_DEPENDS RELATIVE ${VOXMELO_SOURCE_ROOT}/${folder}
             ${VOXMELO_SOURCE_ROOT}/${folder}/*)
        foreach(entry IN LISTS entries)
            set(source ${VOXMELO_SOURCE_ROOT}/${folder}/${entry})
            if(IS_DIRECTORY ${source} AND EXISTS ${source}/CMakeLists.txt)
                continue()
            endif()
            file(CREATE_LINK ${source} ${tree}/${folder}/${entry} SYMBOLIC)
        endforeach()
    endforeach()
    set(${out} ${tree} PARENT_SCOPE)
endfunction()

function(_voxmelo_layer_target name kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOLDER" "SOURCES;DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS")
    if(NOT arg_FOLDER)
        file(RELATIVE_PATH arg_FOLDER ${VOXMELO_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    _voxmelo_visible_folders(folders ${name} ${arg_FOLDER} ${arg_DEPENDS})
    _voxmelo_include_tree(tree ${name} ${folders})
    if(kind STREQUAL "library")
        add_library(${name} STATIC ${arg_SOURCES})
        target_include_directories(${name} PUBLIC ${tree})
        target_link_libraries(${name} PUBLIC ${arg_DEPENDS} ${arg_PUBLIC_LIBS} Threads::Threads
                                      PRIVATE ${arg_PRIVATE_LIBS})
        set_property(GLOBAL PROPERTY VOXMELO_FOLDERS_${name} ${folders})
    else()
        add_executable(${name} ${arg_SOURCES})
        target_include_directories(${name} PRIVATE ${tree})
        target_link_libraries(${name} PRIVATE ${arg_DEPENDS} ${arg_PUBLIC_LIBS} ${arg_PRIVATE_LIBS})
    endif()
endfunction()

function(voxmelo_library name)
    _voxmelo_layer_target(${name} library ${ARGN})
endfunction()

function(voxmelo_program name)
    _voxmelo_layer_target(${name} program ${ARGN})
endfunction()
