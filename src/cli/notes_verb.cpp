// voxmelo-cli notes SONG.wav [-o OUT.csv]: the precise analysis' notes as sung, one line per
// note, onset_s,frequency_Hz,duration_s.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "musicdata/precise/precise_analysis.h"
#include "musicfiles/song_check.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/sample_data.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

// Why a file cannot be analysed, or nothing when it can.
const char* RefusalOf(const FileHead& head, const SongCheck& check,
                      const std::optional<SampleData>& samples) {
    const auto* h = head.bytes.data();
    if (head.filled < 44 || std::string(h, h + 4) != "RIFF" ||
        std::string(h + 8, h + 12) != "WAVE") {
        return "not a WAV file (no RIFF/WAVE header)";
    }
    switch (check.verdict) {
        case SongCheck::Verdict::kTooShort:
            return "too short for a song (the RIFF header declares under 50000 bytes)";
        case SongCheck::Verdict::kWrongFormat:
            return "not 44.1 kHz 16-bit mono PCM";
        case SongCheck::Verdict::kAccepted:
            break;
    }
    if (!samples) {
        return "no \"data\" chunk: the file holds no samples";
    }
    return nullptr;
}

std::string NotesAsCsv(const std::vector<precise::NoteAsSung>& notes) {
    std::string text;
    char line[96];
    for (const auto& note : notes) {
        const int length = std::snprintf(line, sizeof line, "%.6f,%.3f,%.6f\n", note.onsetSeconds,
                                         note.frequencyHz, note.durationSeconds);
        text.append(line, std::size_t(length));
    }
    return text;
}

}  // namespace

int RunNotes(const CliOptions& options) {
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "notes needs SONG.wav [-o OUT.csv]\n");
        return 2;
    }
    const std::string& song = options.arguments[0];
    const std::string out = options.output.value_or("");
    try {
        const FileByteSource source(song);
        const FileHead head = ReadFileHead(source);
        const SongCheck check = CheckSong(source);
        const std::optional<SampleData> samples = FindSampleData(source);
        if (const char* refusal = RefusalOf(head, check, samples)) {
            std::fprintf(stderr, "%s: %s\n", song.c_str(), refusal);
            return 1;
        }
        const auto notes =
            precise::TranscribeSong(source, samples->offset, samples->offset + samples->bytes, 0);
        const std::string csv = NotesAsCsv(notes);
        if (out.empty()) {
            std::fwrite(csv.data(), 1, csv.size(), stdout);
        } else {
            WriteFileAtomically(
                out, std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
        }
        return 0;
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s: %s\n", error.path().c_str(), error.cause().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", song.c_str(), error.what());
    }
    return 1;
}

}  // namespace voxmelo
