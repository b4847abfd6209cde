#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "workfiles/work_paths.h"

namespace voxmelo {

// The set of files a creation replaces and an undo swaps back (the mix, the note text, the
// octave map, the record of placed bars and count.bin, in the order they are swapped), and the
// journal an undo writes before its swaps. It lives here, below the undo, because every run
// that takes a work folder's lock finishes a journal that a killed undo left
// (RepairWorkFolder), before it reads or writes a file of the folder.

// The hidden folder of the kept set.
std::string KeptCreationFolder(const WorkPaths& paths);

// Staging and set-aside folders of a creation: the kept folder's name, a dot, then their own
// part.
std::string RunFolderPrefix();

// One file of the set: where it is in place (a link is followed, as the writers do) and where
// it is kept.
struct SetFile {
    std::string name;
    std::string inPlace;
    std::string kept;
};
std::array<SetFile, 5> SetFiles(const WorkPaths& paths, const std::string& folder);

// What an undo is about to do to one file: the inodes in place and kept before the swap (0 for
// none).
struct JournalLine {
    std::string name;
    std::uint64_t inPlace = 0;
    std::uint64_t kept = 0;
};

std::string UndoJournalPath(const WorkPaths& paths);
// Whether an undo was cut off between its swaps.
bool UndoJournalPending(const WorkPaths& paths);
// Throws FileError.
void WriteUndoJournal(const WorkPaths& paths, const std::vector<JournalLine>& plan);
void RemoveUndoJournal(const WorkPaths& paths);

// Swaps one file of the set in place with its kept one, by the states noted before: both there
// (one exchange of names), only in place or only kept (one rename). Returns 0 or errno.
int SwapSetFile(const SetFile& file, bool inPlace, bool kept);

// Finishes the swaps of an undo that was cut off (killed, power lost), so that one whole set
// is in place and the other kept; nothing when none was. Throws FileError naming the file.
void FinishInterruptedSwaps(const WorkPaths& paths);

// What a run makes right first when it takes the lock for writing: an undo cut off is
// finished, and the staging folders and partial files of killed runs are removed.
void RepairWorkFolder(const WorkPaths& paths);

}  // namespace voxmelo
