// The learned analysis' development tool (not installed): dumps the frame features that the
// note model reads, for training, and transcribes recordings with a model file and decoder
// settings given, for choosing them on held-out recordings.
//   learned_notes dump OUT_DIR RECORDING...
//       OUT_DIR/NAME.frames: int32 features, int32 frames, then frames x features float32,
//       then the tracker's pitch per frame (float32 MIDI, 0 unsung).
//   learned_notes notes MODEL OUT_DIR [--grid KEY=V1,V2,...]... RECORDING...
//       OUT_DIR/NAME.csv (onset_s,frequency_Hz,duration_s), or with --grid one folder
//       OUT_DIR/ID/ per combination of the decoder settings, listed in OUT_DIR/grid.txt.
//   learned_notes live MODEL OUT_DIR RECORDING...
//       OUT_DIR/NAME.csv as the live transcription gives them, fed 100 ms at a time.
// NAME is the recording's file name without its extension. Write OUT_DIR outside the
// repository: what it holds is derived from the recordings.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/learned/frame_features.h"
#include "analysis/learned/learned_analysis.h"
#include "analysis/learned/note_decoder.h"
#include "analysis/learned/note_network.h"
#include "songimport/recording_input.h"
#include "songimport/scratch_file.h"
#include "songimport/song_conversion.h"
#include "transcription/live_learned.h"
#include "workfiles/file_error.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {
namespace {

// A recording as a song, the way `voxmelo-cli notes` makes one.
struct Song {
    std::unique_ptr<ScratchFile> file;
    std::uint64_t endByte = 0;
};

// Converts the recording into its scratch file, then sets endByte to the header size plus two
// bytes per converted frame, so samples occupy [kPcmHeaderBytes, endByte). For example, 44100
// frames end at kPcmHeaderBytes + 88200.
Song LoadSong(const std::string& path) {
    const auto recording = OpenRecordingInput(path);
    Song song{std::make_unique<ScratchFile>(path), 0};
    const SongConversion conversion = ConvertToSong(*recording, *song.file);
    song.endByte = kPcmHeaderBytes + 2 * std::uint64_t(conversion.frames);
    return song;
}

// Checks the stream after each write, so a file that failed to open, or a full disk, throws
// FileError naming the path instead of leaving a short file behind.
void WriteFile(const std::filesystem::path& path, const void* data, std::size_t bytes,
               std::ofstream& out) {
    out.write(static_cast<const char*>(data), std::streamsize(bytes));
    if (!out) {
        throw FileError(path.string(), "cannot write");
    }
}

// Writes the layout the header describes: the features arrive one frame at a time through the
// callback and are appended in order, so the float block is frames × kFrameFeatures values,
// followed by one pitch per frame from the tracker.
void Dump(const std::filesystem::path& folder, const std::string& recording) {
    const Song song = LoadSong(recording);
    std::vector<float> features;
    const learned::TrackedSong tracked = learned::ExtractFrameFeatures(
        *song.file, kPcmHeaderBytes, song.endByte, 0, [&](std::size_t, std::span<const float> f) {
            features.insert(features.end(), f.begin(), f.end());
        });
    const std::filesystem::path path =
        folder / (std::filesystem::path(recording).stem().string() + ".frames");
    // OUT_DIR is not created here; if it is missing, the stream fails and the first WriteFile
    // throws.
    std::ofstream out(path, std::ios::binary);
    const std::int32_t shape[2] = {learned::kFrameFeatures, std::int32_t(tracked.Frames())};
    WriteFile(path, shape, sizeof shape, out);
    WriteFile(path, features.data(), features.size() * sizeof(float), out);
    WriteFile(path, tracked.track.midi.data(), tracked.track.midi.size() * sizeof(float), out);
}

// Writes one line per note in the order given: onset and duration to microseconds, frequency to
// thousandths of a hertz.
void WriteNotes(const std::filesystem::path& path, const std::vector<precise::NoteAsSung>& notes) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        throw FileError(path.string(), "cannot write");
    }
    for (const auto& note : notes) {
        std::fprintf(file, "%.6f,%.3f,%.6f\n", note.onsetSeconds, note.frequencyHz,
                     note.durationSeconds);
    }
    std::fclose(file);
}

using Grid = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Every combination of the grid's values applied to base, with its description.
std::vector<std::pair<std::string, learned::DecoderSettings>> Combinations(
    const Grid& grid, const learned::DecoderSettings& base) {
    // Builds the cartesian product one key at a time, starting from base with an empty
    // description. Keys given as onset-threshold=0.3,0.5 and peak-radius=1,2 give four settings,
    // with the last key varying fastest: 0 is " onset-threshold=0.3 peak-radius=1" and 1 is "
    // onset-threshold=0.3 peak-radius=2". An empty grid leaves the one base entry.
    std::vector<std::pair<std::string, learned::DecoderSettings>> all = {{"", base}};
    for (const auto& [key, values] : grid) {
        std::vector<std::pair<std::string, learned::DecoderSettings>> next;
        for (const auto& [text, settings] : all) {
            for (const std::string& value : values) {
                learned::DecoderSettings s = settings;
                // A value that is not a number, including an empty one from a trailing comma,
                // makes std::stof throw. main reports this and returns 1.
                const float v = std::stof(value);
                if (key == "onset-threshold") {
                    s.onsetThreshold = v;
                } else if (key == "offset-threshold") {
                    s.offsetThreshold = v;
                } else if (key == "voiced-threshold") {
                    s.voicedThreshold = v;
                } else if (key == "peak-radius") {
                    // Integer settings are truncated, so 2.7 becomes 2.
                    s.peakRadius = int(v);
                } else if (key == "pitch-offset") {
                    s.pitchOffset = v;
                } else if (key == "shortest-frames") {
                    s.shortestFrames = int(v);
                } else {
                    throw std::runtime_error("unknown decoder setting " + key);
                }
                next.push_back({text + " " + key + "=" + value, s});
            }
        }
        all = std::move(next);
    }
    return all;
}

int Run(int argc, char** argv) {
    // Requires at least one recording after OUT_DIR. Each recording writes its own NAME.frames,
    // and recordings with the same stem overwrite each other.
    if (argc >= 4 && std::strcmp(argv[1], "dump") == 0) {
        for (int i = 3; i < argc; ++i) {
            Dump(argv[2], argv[i]);
        }
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[1], "live") == 0) {
        const auto model = std::make_shared<const learned::NoteModel>(
            learned::LoadNoteModel(argv[2], learned::kFrameFeatures));
        for (int i = 4; i < argc; ++i) {
            const Song song = LoadSong(argv[i]);
            // A fresh live transcription for each recording, so no state carries over from the
            // previous song.
            transcription::LiveLearned live(model, 0);
            // 4410 samples of two bytes each: the 100 ms blocks of the header.
            std::vector<std::uint8_t> bytes(4410 * 2);
            std::vector<std::int16_t> samples;
            for (std::uint64_t at = kPcmHeaderBytes; at < song.endByte; at += bytes.size()) {
                const std::size_t count =
                    std::size_t(std::min<std::uint64_t>(bytes.size(), song.endByte - at));
                song.file->ReadAt(at, std::span(bytes).first(count));
                samples.resize(count / 2);
                for (std::size_t n = 0; n < samples.size(); ++n) {
                    // Assembles each little-endian 16-bit sample from its low byte and its high
                    // byte.
                    samples[n] = std::int16_t(bytes[2 * n] | bytes[2 * n + 1] << 8);
                }
                live.Feed(samples);
            }
            // Called after the last block has been fed, so the notes that are still open are given
            // before they are written.
            live.Finish();
            WriteNotes(std::filesystem::path(argv[3]) /
                           (std::filesystem::path(argv[i]).stem().string() + ".csv"),
                       live.Notes());
        }
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[1], "notes") == 0) {
        const learned::NoteModel model = learned::LoadNoteModel(argv[2], learned::kFrameFeatures);
        const std::filesystem::path folder = argv[3];
        Grid grid;
        int i = 4;
        // Reads consecutive --grid KEY=V1,V2 pairs. The first argument that is not --grid starts
        // the list of recordings.
        for (; i + 1 < argc && std::strcmp(argv[i], "--grid") == 0; i += 2) {
            const std::string setting = argv[i + 1];
            const std::size_t eq = setting.find('=');
            std::vector<std::string> values;
            // Splits the text after '=' at each comma. The loop runs while at is no greater than
            // size, so "k=1,2" yields "1" and "2", and "k=" yields one empty value.
            for (std::size_t at = eq + 1; at <= setting.size();) {
                const std::size_t comma = std::min(setting.find(',', at), setting.size());
                values.push_back(setting.substr(at, comma - at));
                at = comma + 1;
            }
            grid.push_back({setting.substr(0, eq), values});
        }
        const auto combinations = Combinations(grid, model.decoder);
        // grid.txt and the numbered folders are written before any recording is processed. Line c
        // holds the id c followed by its description.
        if (!grid.empty()) {
            std::ofstream list(folder / "grid.txt");
            for (std::size_t c = 0; c < combinations.size(); ++c) {
                list << c << combinations[c].first << "\n";
                std::filesystem::create_directories(folder / std::to_string(c));
            }
        }
        for (; i < argc; ++i) {
            const Song song = LoadSong(argv[i]);
            // The network runs once per recording. Every combination then decodes the same
            // probabilities, so a larger grid costs only extra decoding.
            learned::NoteNetwork network(model);
            std::vector<learned::FrameProbabilities> probabilities;
            const learned::TrackedSong tracked = learned::ExtractFrameFeatures(
                *song.file, kPcmHeaderBytes, song.endByte, 0,
                [&](std::size_t, std::span<const float> f) { network.Push(f, probabilities); });
            // Called after all frames have been pushed and before decoding reads the
            // probabilities.
            network.Finish(probabilities);
            const std::string name = std::filesystem::path(argv[i]).stem().string() + ".csv";
            for (std::size_t c = 0; c < combinations.size(); ++c) {
                const auto notes =
                    learned::DecodeNotes(probabilities, tracked, combinations[c].second);
                // Without a grid there is one combination, and its file goes straight into
                // OUT_DIR.
                WriteNotes(grid.empty() ? folder / name : folder / std::to_string(c) / name, notes);
            }
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: learned_notes dump OUT_DIR RECORDING...\n"
                 "       learned_notes notes MODEL OUT_DIR [--grid KEY=V1,V2]... RECORDING...\n"
                 "       learned_notes live MODEL OUT_DIR RECORDING...\n");
    // 2 marks wrong usage, apart from the 1 that main returns on an exception.
    return 2;
}

}  // namespace
}  // namespace voxmelo

int main(int argc, char** argv) {
    // Any std::exception thrown by Run, such as FileError or a bad grid value, is printed and
    // turned into exit status 1.
    try {
        return voxmelo::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "learned_notes: %s\n", error.what());
        return 1;
    }
}
