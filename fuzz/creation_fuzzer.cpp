// The whole creation on a small fuzzed song with a fuzzed count.bin, sta.pmt and settings.
// The chain reads the song and the meter file and writes its four files by path, so it runs
// in a temporary folder; everything else comes from memory.
//
// Input: settings (6 bytes), flags, meter byte, tap count, count.bin (384 bytes), a data
// offset used when the song check finds none (4 bytes), then the song.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/create_music.h"
#include "creation_request.h"
#include "fuzz_support.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/count_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/settings_file.h"
#include "musicfiles/song_check.h"
#include "rhythm/thinning.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/wav_layout.h"
#include "workfiles/work_paths.h"

using namespace voxmelo;

namespace {

// The bits of the flags byte. They say whether a meter file is written, whether it is empty,
// whether the creation is capturing, and whether the beat table is thinned beforehand.
enum Flags : std::uint8_t {
    kMeterFilePresent = 1,
    kMeterFileEmpty = 2,
    kCapturing = 4,
    kThinFirst = 8,
};

// Mixes longer than this are the same loop over more silence; such inputs are not kept.
constexpr std::uint64_t kMixCap = 4u << 20;

// A private folder that lives for the whole fuzzing run. It is placed under /dev/shm when that is
// writable and under /tmp otherwise.
class WorkFolder {
  public:
    WorkFolder() {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/voxmelo-fuzz-XXXXXX";
        // mkdtemp fills the XXXXXX in the buffer with a unique name and creates the folder.
        root_ = mkdtemp(pattern.data());
        paths_ = BuildWorkPaths(root_);
        std::filesystem::create_directories(paths_.inDir);
        std::filesystem::create_directories(paths_.outDir);
    }
    ~WorkFolder() { std::filesystem::remove_all(root_); }

    const WorkPaths& paths() const { return paths_; }

  private:
    std::string root_;
    WorkPaths paths_;
};

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter write leaves none of the old contents behind.
void Put(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put(const std::string& path, const std::string& text) {
    Put(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Files ending in .partial must not remain, whether the creation succeeded or threw.
bool NoTemporaryFiles(const WorkPaths& paths) {
    for (const auto& dir : {paths.inDir, paths.outDir}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().ends_with(".partial")) {
                return false;
            }
        }
    }
    return true;
}

// The note text may hold only NUL, CR, LF and printable ASCII.
bool IsNoteTextByte(char c) {
    return c == 0 || c == '\r' || c == '\n' || (c >= ' ' && c <= '~');
}

bool IsOctaveByte(char c) {
    return c == ' ' || (c >= '0' && c <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder is shared by all inputs, so each input rewrites every file it depends on.
    static WorkFolder folder;
    const WorkPaths& paths = folder.paths();

    fuzz::InputReader input(std::span(data, size));
    const auto settingsBytes = SettingsFromBytes(input.Take(kSettingsBytes));
    const std::uint8_t flags = input.Byte();
    const std::uint8_t meter = input.Byte();
    const int tapCount = input.Byte();
    BeatTable beats = BeatTableFromBytes(input.Take(4 * kBeatEntries));
    const std::uint32_t fallbackOffset = input.Le32();
    const auto song = input.Rest();

    // What the creation should make of it, worked out beforehand.
    if (flags & kThinFirst) {
        ThinBeatTable(beats);
    }
    BeatTable expectedBeats = beats;
    if (flags & kCapturing) {
        RebaseBeatTable(expectedBeats, tapCount);
    }
    const auto samples = fuzz::FindSamplesSlowly(song);
    const std::uint64_t mixBytes = samples ? 2 * samples->bytes : 0;
    // The mix is twice the song's sample bytes: 1 MiB of samples makes a 2 MiB mix, under the 4
    // MiB cap. Returning -1 tells libFuzzer not to keep the input.
    if (mixBytes > kMixCap) {
        return -1;
    }
    // A refusal is expected when no samples are found or when the second or third expected beat
    // entry is zero.
    const bool refused = !samples || expectedBeats[1] == 0 || expectedBeats[2] == 0;
    const bool meterPresent = flags & kMeterFilePresent;

    Put(paths.songPath, song);
    // Removes the previous input's meter file, so that whether one exists depends only on this
    // input.
    std::filesystem::remove(paths.meterPath);
    if (meterPresent) {
        // A span of length 0 writes an empty meter file. Otherwise the file holds the one meter
        // byte.
        Put(paths.meterPath, std::span(&meter, (flags & kMeterFileEmpty) ? 0 : 1));
    }
    // Known contents in every output, so any write by a refused creation shows up.
    const std::string before[] = {"previous mix", "previous count.bin", "previous note text",
                                  "previous octave map"};
    const std::string* outputs[] = {&paths.mixPath, &paths.beatPath, &paths.notesPath,
                                    &paths.octavePath};
    for (int i = 0; i < 4; ++i) {
        Put(*outputs[i], before[i]);
    }

    CreationRequest request = testing::RequestWithInputs(
        paths, CheckSong(MemoryByteSource(song)).dataOffset.value_or(fallbackOffset), beats,
        ClickSample{}, SettingsAsControlsGiveThem(settingsBytes));
    request.capturing = flags & kCapturing;
    request.tapCount = tapCount;
    request.threads = 1;
    CreationObserver observer;

    // Only an InputError counts as a refusal. A FileError is accepted only when it names the meter
    // file.
    enum class Outcome { kCreated, kRefused, kNoMeterFile } outcome = Outcome::kCreated;
    CreationResult result;
    try {
        result = CreateMusicData(request, observer);
    } catch (const InputError&) {
        outcome = Outcome::kRefused;
    } catch (const FileError& error) {
        FUZZ_CHECK(error.path() == paths.meterPath);
        outcome = Outcome::kNoMeterFile;
    }
    FUZZ_CHECK(NoTemporaryFiles(paths));

    // A refused creation, or one without its meter file, writes nothing at all.
    if (refused || !meterPresent) {
        // A refusal takes precedence over a missing meter file.
        FUZZ_CHECK(outcome == (refused ? Outcome::kRefused : Outcome::kNoMeterFile));
        for (int i = 0; i < 4; ++i) {
            FUZZ_CHECK(Slurp(*outputs[i]) == before[i]);
        }
        return 0;
    }
    FUZZ_CHECK(outcome == Outcome::kCreated);
    FUZZ_CHECK(result.beats == expectedBeats);
    const std::string mix = Slurp(paths.mixPath);
    const auto header = MakeStereoHeader(static_cast<std::uint32_t>(mixBytes));
    // The mix is the stereo header followed by exactly mixBytes of data.
    FUZZ_CHECK(mix.size() == kStereoHeaderBytes + mixBytes);
    FUZZ_CHECK(std::equal(header.begin(), header.end(), mix.begin(),
                          [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));

    const auto savedBeats = BeatTableToBytes(expectedBeats);
    FUZZ_CHECK(Slurp(paths.beatPath) == std::string(savedBeats.begin(), savedBeats.end()));
    FUZZ_CHECK(result.bars >= 2 && result.bars <= kBeatEntries - 1);
    // An empty meter file or a zero byte gives 16 steps per bar; any other byte gives 12. Meter
    // byte 3 therefore gives 12.
    FUZZ_CHECK(result.stepsPerBar == ((flags & kMeterFileEmpty) || meter == 0 ? 16 : 12));
    const std::string notes = Slurp(paths.notesPath);
    const std::string octaves = Slurp(paths.octavePath);
    // Both texts have a fixed size per bar, so their lengths follow from the bar count.
    FUZZ_CHECK(notes.size() == std::size_t(result.bars) * kNoteTextBytesPerBar);
    FUZZ_CHECK(octaves.size() == std::size_t(result.bars) * kOctaveBytesPerBar);
    FUZZ_CHECK(std::all_of(notes.begin(), notes.end(), IsNoteTextByte));
    FUZZ_CHECK(std::all_of(octaves.begin(), octaves.end(), IsOctaveByte));
    return 0;
}
