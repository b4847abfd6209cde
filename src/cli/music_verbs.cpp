/*
 * Runs the verbs that build music data from the song and the taps (create and thin), and the ones
 * that check the song file, merge two files and write a demo folder. Create and thin share one
 * path. Each first guards standard output, locks the work folder and loads a request with data
 * offset 0. CreateFrom then checks the rhythm and the song, fills in the offset, threads and
 * analysis, runs the creation behind a progress line, and prints the resulting note text.
 */
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/create_music.h"
#include "cli/cli_options.h"
#include "cli/error_report.h"
#include "cli/progress_line.h"
#include "merge/merge_channels.h"
#include "musicfiles/count_file.h"
#include "musicfiles/demo_work_folder.h"
#include "musicfiles/song_check.h"
#include "res/catalogue.h"
#include "res/cli_texts.h"
#include "res/song_check_texts.h"
#include "rhythm/thinning.h"
#include "transcription/transcriber.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/output_file.h"
#include "workfiles/sample_data.h"
#include "workfiles/wav_layout.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

// Passes creation progress to a progress line labelled creating, built with the quiet flag.
class CliCreationObserver final : public CreationObserver {
  public:
    explicit CliCreationObserver(bool quiet) : line_("creating", quiet) {}
    void Progress(double fraction) override { line_.Update(fraction); }

  private:
    ProgressLine line_;
};

// The display's test; prints the refusal and returns nothing when the song is refused.
std::optional<SongCheck> CheckSongFile(const std::string& path) {
    const SongCheck check = CheckSong(FileByteSource(path));
    if (check.verdict != SongCheck::Verdict::kAccepted) {
        std::fprintf(
            stderr, "%s: %s\n", path.c_str(),
            SongCheckMessage(check, SongFront::kCommandLine, CommandLineTranslator()).c_str());
        return std::nullopt;
    }
    return check;
}

void PrintNoteText(const std::string& path) {
    // At most the first 1 MiB (1 << 20 bytes) of the note text is printed; NUL bytes and carriage
    // returns are dropped, so CRLF lines come out as LF lines.
    const auto text = ReadFilePrefix(path, 0, 1 << 20);
    for (std::uint8_t byte : text) {
        if (byte != 0 && byte != '\r') {
            std::fputc(byte, stdout);
        }
    }
}

// What start-up loads, in its order; the song's data offset comes from its check in CreateFrom.
CreationRequest LoadWork(const std::string& root) {
    return RequestForWorkFolder(BuildWorkPaths(root), 0);
}

int CreateFrom(CreationRequest& request, const CliOptions& options) {
    // A zero in entry 4 of the beat table is reported as no rhythm yet, naming the beat file.
    if (request.beats[4] == 0) {
        std::fprintf(
            stderr, "%s\n",
            FormatText(Translated(strings::kNoRhythmYet), {request.paths.beatPath}).c_str());
        return 1;
    }
    const auto check = CheckSongFile(request.songPath);
    if (!check) {
        return 1;
    }
    // A song cut off after its header would give a mix of no samples and music data of rests.
    if (const SampleData data = LocateSampleData(FileByteSource(request.songPath));
        data.bytes < 2) {
        std::fprintf(stderr,
                     "%s: holds no samples, though its data chunk declares %u bytes; the file "
                     "was cut short: record or import the song again\n",
                     request.songPath.c_str(), data.declaredBytes);
        return 1;
    } else {
        RequireRhythm(request.beats, data.bytes / 2, 4, request.paths.beatPath, request.songPath);
    }
    // When the check found no data offset, 0 is used.
    request.songDataOffset = check->dataOffset.value_or(0);
    request.threads = options.threads;
    // No --analysis means classic; a name that AnalysisNamed does not know falls back to precise.
    const std::string analysis = options.analysis.empty() ? "classic" : options.analysis;
    request.analysis = AnalysisNamed(analysis).value_or(Analysis::kPrecise);
    // Only the non-classic analyses get the sung notes up front, transcribed from the start of the
    // data chunk to its end with the settings' noise level.
    if (request.analysis != Analysis::kClassic) {
        // The song transcribed once, whole, as the song view and the bar finder hear it.
        const FileByteSource song(request.songPath);
        const SampleData data = LocateSampleData(song);
        request.sungNotes = transcription::MakeTranscriber(analysis)
                                ->Transcribe(song, data.offset, data.offset + data.bytes,
                                             request.settings.noiseLevel)
                                .notes;
    }
    {
        // The observer, and with it the progress line, is gone before the note text is printed to
        // standard output.
        CliCreationObserver observer(options.quiet);
        CreateMusicData(request, observer);
    }
    PrintNoteText(request.paths.notesPath);
    return 0;
}

}  // namespace

int RunCreate(const CliOptions& options) {
    return ReportingErrors([&] {
        // The note text goes to standard output; closed, the run is refused before it starts.
        GuardOutputPath("-", BuildWorkPaths(options.root));
        // The folder is locked for writing before the work is loaded, so the beats and the song
        // are read and the music data written under one lock.
        const WorkFolderLock lock(BuildWorkPaths(options.root));
        CreationRequest request = LoadWork(options.root);
        return CreateFrom(request, options);
    });
}

int RunThin(const CliOptions& options) {
    return ReportingErrors([&] {
        GuardOutputPath("-", BuildWorkPaths(options.root));
        const WorkFolderLock lock(BuildWorkPaths(options.root));
        CreationRequest request = LoadWork(options.root);
        // When ThinBeatTable reports nothing to thin, the run ends with code 1 before any
        // creation.
        if (!ThinBeatTable(request.beats)) {
            std::fprintf(
                stderr, "%s\n",
                FormatText(Translated(strings::kNothingToThin), {request.paths.beatPath}).c_str());
            return 1;
        }
        return CreateFrom(request, options);
    });
}

int RunCheck(const CliOptions& options) {
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // Check takes no work folder lock; it only reads the song file.
        GuardOutputPath("-", paths);
        const auto check = CheckSongFile(paths.songPath);
        if (!check) {
            return 1;
        }
        if (check->dataOffset) {
            std::printf("length %u, data offset %u\n", check->length, *check->dataOffset);
        } else {
            std::printf("length %u, no \"data\" tag in the first 65536 bytes\n", check->length);
        }
        return 0;
    });
}

int RunMerge(const CliOptions& options) {
    return ReportingErrors([&] {
        const std::string inputs[] = {options.arguments[0], options.arguments[1]};
        // Both inputs are handed to OutputFile along with the output path; the merged file is
        // committed only after MergeChannels returns.
        OutputFile out(options.arguments[2], BuildWorkPaths(options.root), inputs);
        MergeChannels(FileByteSource(inputs[0]), FileByteSource(inputs[1]), out);
        out.Commit();
        return 0;
    });
}

int RunDemo(const CliOptions& options) {
    return ReportingErrors([&] {
        // The demo would replace a user's song and taps; only a folder without work files
        // takes it, as init does.
        for (const std::string& file : WorkFilesOf(BuildWorkPaths(options.arguments[0]))) {
            std::error_code error;
            // symlink_status does not follow links, so a dangling link counts as present; any
            // status but not_found, an error included, refuses the folder.
            if (std::filesystem::symlink_status(file, error).type() !=
                std::filesystem::file_type::not_found) {
                throw InputError(options.arguments[0] + ": already holds work files (" + file +
                                 "); write the demo into a new folder");
            }
        }
        WriteDemoWorkFolder(options.arguments[0]);
        if (!options.quiet) {
            std::fprintf(stderr, "demo work folder written to %s\n", options.arguments[0].c_str());
        }
        return 0;
    });
}

}  // namespace voxmelo
