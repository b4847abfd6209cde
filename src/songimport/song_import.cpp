#include "songimport/song_import.h"

#include "songimport/recording_input.h"
#include "workfiles/atomic_file.h"

namespace voxmelo {

namespace {

class SongFileOutput final : public SongOutput {
  public:
    explicit SongFileOutput(AtomicFileWriter& file) : file_(file) {}
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (offset == end_) {
            file_.Write(bytes);
        } else {
            file_.WriteAt(offset, bytes);
        }
        end_ = std::max<std::uint64_t>(end_, offset + bytes.size());
    }

  private:
    AtomicFileWriter& file_;
    std::uint64_t end_ = 0;
};

}  // namespace

SongImportResult ImportSong(const ByteSource& recording, const WorkPaths& paths,
                            const std::function<void(double)>& progress) {
    // The recording may be the song itself, of another format: it is read to its end through
    // its open file before the converted song takes the name.
    AtomicFileWriter file(paths.songPath);
    SongFileOutput out(file);
    const SongImportResult result = ConvertToSong(recording, out, progress);
    file.Commit();
    return result;
}

SongImportResult ImportSong(const std::string& recording, const WorkPaths& paths,
                            const std::function<void(double)>& progress) {
    return ImportSong(*OpenRecordingInput(recording), paths, progress);
}

}  // namespace voxmelo
