// voxmelo-cli music [--root DIR] [-o FILE.csv] | --set FILE.csv: the music data as a table of
// notes, and the notes replaced by a table's.
#include <cstdio>
#include <span>
#include <string>

#include "cli/error_report.h"
#include "cli/verbs.h"
#include "notemodel/music_data_files.h"
#include "notemodel/music_table.h"
#include "notemodel/note_edits.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

namespace {

// A table of every step of 95 bars is far below this.
constexpr std::uint64_t kLargestTable = 1 << 20;

std::string WholeTextFile(const std::string& path) {
    const FileByteSource file(path);
    if (file.Size() > kLargestTable) {
        throw InputError(path, "is far too large for a table of notes");
    }
    std::string text(file.Size(), '\0');
    text.resize(
        file.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
    return text;
}

}  // namespace

int RunMusic(const CliOptions& options) {
    if (options.set && options.output) {
        std::fprintf(stderr, "voxmelo-cli: music takes -o FILE.csv or --set FILE.csv, not both\n");
        return 2;
    }
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        // The rhythm and the music data are read (and written) as one run left them.
        const WorkFolderLock lock(paths);
        MusicDataFiles files(paths);
        NoteModel model = files.Load();
        if (options.set) {
            // Every line is checked before anything is written.
            const auto notes = ParseMusicTable(WholeTextFile(*options.set), model.bars(),
                                               model.stepsPerBar(), *options.set);
            ReplaceAll(model, notes).Do(model);
            files.Save(model, lock);
            return 0;
        }
        const std::string table = FormatMusicTable(model.notes());
        if (options.output) {
            WriteFileAtomically(
                *options.output,
                std::span(reinterpret_cast<const std::uint8_t*>(table.data()), table.size()));
        } else {
            std::fwrite(table.data(), 1, table.size(), stdout);
        }
        return 0;
    });
}

}  // namespace voxmelo
