/*
 * Loads a work folder's music data into an ExportSource and writes it through an ExportWriter to
 * an output file. The writer's bytes are all produced before the output is opened, so a writer
 * that throws leaves nothing written. ExportWorkFolder refuses to write over the work files and
 * names the beat file for a source error that names no file.
 */
#include "export/work_folder_export.h"

#include "export/sung_pickup.h"
#include "notemodel/music_data_files.h"
#include "workfiles/file_error.h"
#include "workfiles/output_file.h"

namespace voxmelo {

ExportResult WriteExport(const ExportSource& source, const ExportWriter& writer,
                         const ExportOptions& options, const std::string& outPath,
                         const std::vector<std::string>& kept) {
    // Produced first, so an InputError from the writer stops the export before the output file is
    // touched.
    const std::vector<std::uint8_t> bytes = writer.Write(source, options);
    OutputFile out(outPath, kept);
    out.Write(bytes);
    out.Commit();
    return {source.Bars(), static_cast<int>(source.notes.size()),
            static_cast<int>(source.pickup.size())};
}

ExportSource LoadExportSource(const WorkPaths& paths) {
    MusicDataFiles files(paths);
    const NoteModel model = files.Load();
    ExportSource source = SourceOfModel(model, WorkFolderTitle(paths));
    AddSungPickup(source, paths);
    return source;
}

ExportResult ExportWorkFolder(const WorkPaths& paths, const ExportWriter& writer,
                              const ExportOptions& options, const std::string& outPath) {
    const ExportSource source = LoadExportSource(paths);
    try {
        return WriteExport(source, writer, options, outPath, WorkFilesOf(paths));
    } catch (const InputError& error) {
        // An error that already names a file is rethrown unchanged; one without a path, such as a
        // bar too long for a MIDI tempo, is charged to the beat file.
        if (!error.path().empty()) {
            throw;
        }
        throw InputError(paths.beatPath, error.what());
    }
}

}  // namespace voxmelo
