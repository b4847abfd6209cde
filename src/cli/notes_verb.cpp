// voxmelo-cli notes RECORDING [-o OUT.csv] [--analysis NAME]: the notes as sung, one line per
// note, onset_s,frequency_Hz,duration_s. Runs in voxmelo-import, which reads every recording
// format that import reads.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/error_report.h"
#include "cli/verbs.h"
#include "musicfiles/song_check.h"
#include "res/catalogue.h"
#include "res/cli_texts.h"
#include "songimport/recording_input.h"
#include "songimport/scratch_file.h"
#include "songimport/song_conversion.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/output_file.h"
#include "workfiles/sample_data.h"
#include "workfiles/wav_layout.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

std::string NotesAsCsv(const std::vector<transcription::NoteAsSung>& notes) {
    std::string text;
    char line[96];
    for (const auto& note : notes) {
        const int length = std::snprintf(line, sizeof line, "%.6f,%.3f,%.6f\n", note.onsetSeconds,
                                         note.frequencyHz, note.durationSeconds);
        text.append(line, std::size_t(length));
    }
    return text;
}

// The samples of a file that already is a whole song as the work folder holds one, read where
// they lie, as creation reads them; nothing for every other recording.
std::optional<SampleData> SongSamples(const ByteSource& recording) {
    if (dynamic_cast<const FileByteSource*>(&recording) == nullptr ||
        CheckSong(recording).verdict != SongCheck::Verdict::kAccepted) {
        return std::nullopt;
    }
    const std::optional<SampleData> samples = FindSampleData(recording);
    if (!samples || samples->bytes != samples->declaredBytes) {
        return std::nullopt;
    }
    return samples;
}

}  // namespace

int RunNotes(const CliOptions& options) {
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "notes needs RECORDING [-o OUT.csv] (- for standard input)\n");
        return 2;
    }
    const std::string out = options.output.value_or("");
    return ReportingErrors([&] {
        // The recording is never the output, also through a link: it would become the CSV.
        const std::string inputs[] = {options.arguments[0]};
        const WorkPaths paths = BuildWorkPaths(options.root);
        GuardOutputPath(out.empty() ? "-" : out, paths, inputs);
        const auto transcriber =
            transcription::MakeTranscriber(options.analysis.empty() ? "precise" : options.analysis);
        const auto recording = OpenRecordingInput(options.arguments[0]);
        std::vector<transcription::NoteAsSung> notes;
        if (const auto samples = SongSamples(*recording)) {
            notes =
                transcriber
                    ->Transcribe(*recording, samples->offset, samples->offset + samples->bytes, 0)
                    .notes;
        } else {
            // Any other recording becomes a song first, as import makes one, in a file that
            // goes away with the run.
            ScratchFile song(recording->Name());
            const SongConversion conversion = ConvertToSong(*recording, song);
            for (const std::string& notice : conversion.notices) {
                std::fprintf(stderr, "%s\n", notice.c_str());
            }
            notes = transcriber
                        ->Transcribe(song, kPcmHeaderBytes,
                                     kPcmHeaderBytes + 2 * std::uint64_t(conversion.frames), 0)
                        .notes;
        }
        if (notes.empty()) {
            std::fprintf(stderr, "%s\n", Translated(strings::kNoSungNotes));
        }
        const std::string csv = NotesAsCsv(notes);
        OutputFile file(out.empty() ? "-" : out, paths, inputs);
        file.Write(std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
        file.Commit();
        return 0;
    });
}

}  // namespace voxmelo
