# `cpack -G DEB` in the build folder makes voxmelo_VERSION_ARCH.deb of what `cmake --install`
# installs, its library dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME voxmelo)
set(CPACK_PACKAGE_VENDOR "Voxmelo")
set(CPACK_PACKAGE_CONTACT "Voxmelo developers <developers@voxmelo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a sung melody into notes on the beat")
set(CPACK_PACKAGE_DESCRIPTION
    "Voxmelo lets a singer tap the first beat of every bar of a recorded\n\
melody, then writes the melody as notes on a grid of 12 or 16 steps per\n\
bar, a practice mix with a click at every bar and a Standard MIDI File that\n\
keeps the tapped tempo. It imports WAV, FLAC, Ogg Vorbis, Opus, MP3 and\n\
AAC recordings. voxmelo-cli does every step without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese messages need a CJK font; playback needs a sound server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fluidsynth")
include(CPack)
