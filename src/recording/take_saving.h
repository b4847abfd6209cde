#pragma once

#include <string>
#include <vector>

#include "songimport/song_import.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
class WorkFolderLock;
}

namespace voxmelo::recording {

// Whether making a take the song would replace a song that has music data (a note text).
bool SongHasMusicData(const WorkPaths& paths);

struct SavedTake {
    SongImportResult song;
    int taps = 0;               // the bars stored as a round of taps in count.bin
    bool meterChanged = false;  // sta.pmt was rewritten for the take's meter
    // Where the song it replaced was kept with its rhythm and music data, or empty when there
    // was none.
    std::string keptFolder;
};

// The folder a replaced song is kept in, made from the time it was replaced.
std::string ReplacedSongFolder(const WorkPaths& paths, const std::string& stamp);

// Makes the spooled take (take_spool.h) the song, through the import's crash-safe path: the
// samples converted to 44.1 kHz 16-bit mono with dither, written as s_wave1.wav; the bars of
// its click become count.bin's taps, stored as `bars --write` stores bar starts, so that
// creating needs no tapping; sta.pmt follows the take's meter. The song it replaces, with its
// count.bin, voice1.bin, voice2.bin and sta.pmt, is kept in ReplacedSongFolder first (further
// names of the same files). The spool is removed once all is written. The caller holds the
// work-folder lock. Throws FileError or InputError naming the file; the spool then stays.
SavedTake SaveSpooledTake(const WorkPaths& paths, const WorkFolderLock& held);

// The lines that tell how to bring a kept song back.
std::vector<std::string> HowToRestore(const WorkPaths& paths, const std::string& keptFolder);

}  // namespace voxmelo::recording
