// The creation of `voxmelo-cli create --root ROOT` computed the literal way, as a process of its
// own, so that whole processes can be timed side by side: literal_create ROOT.
#include <cstdio>
#include <exception>

#include "analysis/create_music.h"
#include "literal_creation.h"
#include "musicfiles/song_check.h"
#include "workfiles/byte_source.h"
#include "workfiles/work_paths.h"

int main(int argc, char** argv) {
    using namespace voxmelo;
    if (argc != 2) {
        std::fprintf(stderr, "usage: literal_create ROOT\n");
        return 2;
    }
    try {
        const WorkPaths paths = BuildWorkPaths(argv[1]);
        const SongCheck check = CheckSong(FileByteSource(paths.songPath));
        testing::CreateMusicDataLiterally(
            RequestForWorkFolder(paths, check.dataOffset.value_or(0)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "literal_create: %s\n", error.what());
        return 1;
    }
    return 0;
}
