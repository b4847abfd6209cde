#pragma once

#include <cstdint>
#include <vector>

#include "notemodel/note_model.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

class WorkFolderLock;

// The music data files of a work folder: loads a NoteModel from voice1.bin, voice2.bin,
// count.bin, settei.bin, sta.pmt and the record of placed bars, and saves it back into voice1.bin
// and voice2.bin with the note text writer of the creation. Remembers the bytes it loaded or last
// saved, so that a save never overwrites music data that changed on disk in the meantime (a
// creation, an undo of one, another program).
class MusicDataFiles {
  public:
    explicit MusicDataFiles(WorkPaths paths) : paths_(std::move(paths)) {}

    const WorkPaths& paths() const { return paths_; }

    // Throws FileError for a file that cannot be read, InputError naming the file when there
    // is no music data yet, when it is not note text, or when it does not belong to count.bin.
    NoteModel Load();

    // Writes voice1.bin and voice2.bin together (both or neither) under the work-folder lock,
    // with the record of placed bars renewed for the new voice1.bin when the bars came from it;
    // count.bin and every other file stay as they are, and so does each file whose bytes would
    // not change. Only the records of the bars the note text holds are written; what the files
    // hold after them stays. Then marks the model saved. Throws WorkFolderBusy when another run
    // holds the folder, InputError naming the file when one of the files the model was loaded
    // from changed since (nothing is written then), FileError when a write fails (both files
    // keep their previous content). Do not call while holding the folder's lock.
    void Save(NoteModel& model);
    // The same for a caller that holds the folder's lock already (from before its Load, as a
    // command-line run does).
    void Save(NoteModel& model, const WorkFolderLock& held);

    // The bytes Save would write for model: voice1.bin, then voice2.bin.
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> Bytes(
        const NoteModel& model) const;

  private:
    struct Snapshot {
        std::vector<std::uint8_t> beats;
        std::vector<std::uint8_t> meter;
        std::vector<std::uint8_t> notes;
        std::vector<std::uint8_t> octaves;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot ReadSnapshot() const;

    WorkPaths paths_;
    Snapshot loaded_;
    // Whether the bars came from the creation's record, which a save then keeps naming them.
    bool barsRecorded_ = false;
};

}  // namespace voxmelo
