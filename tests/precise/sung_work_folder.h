#pragma once

// A work ROOT around a sung song: the demo folder's click and settings, the song, a beat table
// of the given taps and a meter file. And the notes that the created files spell.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/note_text.h"
#include "sung_song.h"
#include "wav_builder.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/work_paths.h"

namespace voxmelo::testing {

// tapsMs: the taps in milliseconds since playback started, one per bar.
inline WorkPaths WriteSungWorkFolder(const std::string& root,
                                     const std::vector<std::int16_t>& samples,
                                     const std::vector<std::int32_t>& tapsMs, int stepsPerBar) {
    WriteDemoWorkFolder(root, DemoSong{});
    const WorkPaths paths = BuildWorkPaths(root);
    WriteFileAtomically(paths.songPath, MonoWavOf(samples));
    BeatTable beats{};
    for (std::size_t i = 0; i < tapsMs.size() && i + 1 < beats.size(); ++i) {
        beats[i + 1] = tapsMs[i];
    }
    SaveBeatTable(paths.beatPath, beats);
    const std::uint8_t meter = stepsPerBar == 12 ? 1 : 0;
    WriteFileAtomically(paths.meterPath, std::span(&meter, 1));
    return paths;
}

// A note of the note text: where it starts and the semitone its letter and octave digit give.
struct WrittenNote {
    int bar = 0;
    int step = 0;
    int semitone = 0;  // MIDI number
};

// Reads voice1.bin and voice2.bin back: every note token with the step it starts on and the
// octave digit the map holds there.
inline std::vector<WrittenNote> ReadWrittenNotes(const WorkPaths& paths, int stepsPerBar) {
    const auto text = ReadFilePrefix(paths.notesPath, 0, kNoteRecords * kNoteRecordBytes);
    const auto octaves = ReadFilePrefix(paths.octavePath, 0, kNoteRecords * kOctaveBlockBytes);
    struct Code {
        const char* text;
        int steps;
    };
    static constexpr Code kNoteLengths[] = {{"16", 1}, {"1", 16}, {"2.", 12}, {"2", 8},
                                            {"4.", 6}, {"4", 4},  {"8.", 3},  {"8", 2}};
    static constexpr Code kRests[] = {{"CH", 16}, {"CI", 12}, {"CK", 8}, {"CL", 6},
                                      {"CN", 4},  {"CQ", 3},  {"CS", 2}, {"CU", 1}};
    const auto startsWith = [](const std::string& s, std::size_t at, const char* prefix) {
        return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
    };
    std::vector<WrittenNote> notes;
    const std::size_t records = text.size() / kNoteRecordBytes;
    for (std::size_t record = 0; record < records; ++record) {
        const std::string chunk(text.begin() + record * kNoteRecordBytes,
                                text.begin() + (record + 1) * kNoteRecordBytes);
        if (!startsWith(chunk, 0, "M1\r\n")) {
            break;
        }
        std::size_t at = 4;
        for (int half = 0; half < 2; ++half) {
            int step = 0;
            while (at < chunk.size() && chunk[at] != '\r') {
                bool matched = false;
                for (const Code& rest : kRests) {
                    if (startsWith(chunk, at, rest.text)) {
                        step += rest.steps;
                        at += 2;
                        matched = true;
                        break;
                    }
                }
                if (matched) {
                    continue;
                }
                if (!startsWith(chunk, at, "O5")) {
                    return notes;  // not a note text this reader knows
                }
                static constexpr int kPlaces[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
                int place = kPlaces[chunk[at + 2] - 'A'];
                at += 3;
                if (chunk[at] == '#') {
                    ++place;
                    ++at;
                }
                int length = 0;
                for (const Code& code : kNoteLengths) {
                    if (startsWith(chunk, at, code.text)) {
                        length = code.steps;
                        at += std::char_traits<char>::length(code.text);
                        break;
                    }
                }
                const std::size_t octaveAt =
                    record * kOctaveBlockBytes + std::size_t(half * stepsPerBar + step);
                const int digit = octaveAt < octaves.size() ? octaves[octaveAt] - '0' : 0;
                notes.push_back({int(record) * 2 + half, step, 12 * digit + place});
                step += length;
            }
            at += 2;
        }
    }
    return notes;
}

}  // namespace voxmelo::testing
