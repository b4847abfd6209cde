#pragma once

#include <string>

namespace voxmelo {

// The two work folders under ROOT and the eight files in them. The companion program writes
// the song, the click sound and the meter file; this program writes the rest, and keeps a
// record of its own beside them that the companion never reads.
struct WorkPaths {
    std::string outDir;          // ROOT/mftemp977/
    std::string inDir;           // ROOT/mftemp976/
    std::string songPath;        // s_wave1.wav, the recorded song
    std::string beatPath;        // count.bin, the beat table
    std::string notesPath;       // voice1.bin, the note text
    std::string octavePath;      // voice2.bin, the octave map
    std::string clickPath;       // oto2.wav, the click sound
    std::string mixPath;         // s_wave3.wav, the practice mix
    std::string settingsPath;    // settei.bin
    std::string meterPath;       // sta.pmt
    std::string placedBarsPath;  // .voxmelo-bars: where the last creation placed the bars
};

WorkPaths BuildWorkPaths(const std::string& root);

// Drive C of the user's Wine prefix, where a Windows companion writes its c:\ files:
// $WINEPREFIX/drive_c, else ~/.wine/drive_c.
std::string DefaultWorkRoot();

// The name of the folder that holds the two work folders ("my-song" for
// /home/me/my-song/mftemp977/): the title of the song's exports.
std::string WorkFolderTitle(const WorkPaths& paths);

// Whether path names a file in one of the two work folders, by whatever way (a link, "..").
bool IsInWorkFolder(const std::string& path, const WorkPaths& paths);

}  // namespace voxmelo
