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
#include "workfiles/output_file.h"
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

// The table of the music data on standard output ("-") or in a file of the user's. Reading
// alone, it shares the folder with other readers and works in a folder it may only read.
int PrintMusicTable(const WorkPaths& paths, const std::string& output) {
    OutputFile out(output, paths);
    std::string table;
    {
        const WorkFolderLock lock(paths, WorkFolderLock::Access::kShared);
        MusicDataFiles files(paths);
        table = FormatMusicTable(files.Load().notes());
    }
    out.Write(std::span(reinterpret_cast<const std::uint8_t*>(table.data()), table.size()));
    out.Commit();
    return 0;
}

}  // namespace

int RunMusic(const CliOptions& options) {
    if (options.set && options.output) {
        std::fprintf(stderr, "voxmelo-cli: music takes -o FILE.csv or --set FILE.csv, not both\n");
        return 2;
    }
    return ReportingErrors([&] {
        const WorkPaths paths = BuildWorkPaths(options.root);
        if (!options.set) {
            return PrintMusicTable(paths, options.output.value_or("-"));
        }
        // The rhythm and the music data are read and written as one run left them.
        const WorkFolderLock lock(paths);
        MusicDataFiles files(paths);
        NoteModel model = files.Load();
        {
            // Every line is checked before anything is written.
            const auto notes = ParseMusicTable(WholeTextFile(*options.set), model.bars(),
                                               model.stepsPerBar(), *options.set);
            ReplaceAll(model, notes).Do(model);
            files.Save(model, lock);
            return 0;
        }
    });
}

}  // namespace voxmelo
