/*
 * Turns a work ROOT into the paths of its two work folders and the files in them, finds the
 * default ROOT from the environment, tells whether a path resolves into either work folder, and
 * names exports after the folder that holds both. Each function stands alone and keeps no state.
 */
#include "workfiles/work_paths.h"

#include <cstdlib>
#include <filesystem>

namespace voxmelo {

namespace {

std::string Folder(const std::string& root, const char* name) {
    // The trailing slash lets callers append a file name directly: root "/r" gives
    // "/r/mftemp977/".
    return (std::filesystem::path(root) / name).string() + "/";
}

}  // namespace

WorkPaths BuildWorkPaths(const std::string& root) {
    WorkPaths paths;
    paths.outDir = Folder(root, "mftemp977");
    paths.inDir = Folder(root, "mftemp976");
    paths.songPath = paths.inDir + "s_wave1.wav";
    paths.beatPath = paths.outDir + "count.bin";
    paths.notesPath = paths.outDir + "voice1.bin";
    paths.octavePath = paths.outDir + "voice2.bin";
    paths.clickPath = paths.inDir + "oto2.wav";
    paths.mixPath = paths.outDir + "s_wave3.wav";
    paths.settingsPath = paths.inDir + "settei.bin";
    paths.meterPath = paths.outDir + "sta.pmt";
    paths.placedBarsPath = paths.outDir + ".voxmelo-bars";
    return paths;
}

std::string DefaultWorkRoot() {
    // An empty WINEPREFIX counts as unset; without HOME the path is taken relative to the current
    // folder.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return (std::filesystem::path(prefix) / "drive_c").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : ".") / ".wine" / "drive_c").string();
}

bool IsInWorkFolder(const std::string& path, const WorkPaths& paths) {
    const auto folderOf = [](const std::filesystem::path& file) {
        std::error_code error;
        const auto resolved = std::filesystem::weakly_canonical(file, error);
        // A path that cannot be resolved gives an empty folder, which never counts as inside.
        return error ? std::filesystem::path() : resolved.parent_path();
    };
    const auto folder = folderOf(path);
    return !folder.empty() &&
           (folder == folderOf(paths.inDir + "file") || folder == folderOf(paths.outDir + "file"));
}

std::string WorkFolderTitle(const WorkPaths& paths) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(paths.outDir, error);
    folder = folder.lexically_normal();
    // outDir ends in a slash, so its normal form has an empty file name; dropping it leaves
    // "/home/me/my-song/mftemp977", whose parent is named "my-song". A root of "/" or a failed
    // absolute() leaves an empty name and the fixed title.
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    const std::string name = folder.parent_path().filename().string();
    return name.empty() ? "Voxmelo song" : name;
}

}  // namespace voxmelo
