#pragma once

#include <string>

#include "workfiles/undo_journal.h"
#include "workfiles/work_paths.h"

namespace voxmelo {

class WorkFolderLock;

// Every creation (and thinning, which creates) keeps the set of files it replaces: count.bin,
// voice1.bin, voice2.bin, s_wave3.wav and the record of placed bars, in a hidden folder beside
// them. Undoing swaps that
// set with the files in place, so that a second undo brings the newer set back. The files are
// kept as further names of the same files, so keeping costs no copy.
//
// An undo swaps the files one by one, after noting what it is about to do, with SIGINT,
// SIGTERM and SIGHUP held; a run killed outright between two swaps is finished by the next run
// that takes the folder's lock (WorkFolderLock), which always leaves one whole set in place
// and the other kept.

// Whether a set is kept that an undo would bring back.
bool CanUndoCreation(const WorkPaths& paths);

// Puts the kept set in place and keeps the set that was in place instead, all its files or
// none, under the work-folder lock. Throws WorkFolderBusy when another run holds the folder,
// InputError when no set is kept or the kept set is damaged (naming its file), FileError naming the
// file when a swap fails (the files are then as they were).
void UndoLastCreation(const WorkPaths& paths);
// The same for a caller that holds the lock.
void UndoLastCreation(const WorkPaths& paths, const WorkFolderLock& held);

// Finishes an undo that was cut off (killed, power lost) between its swaps; does nothing
// otherwise. Whatever opens a work folder for reading its music data may call it under the
// lock first. Throws FileError.
void FinishInterruptedUndo(const WorkPaths& paths, const WorkFolderLock& held);

// Keeps the set a creation replaces. Made under the lock before the creation's swaps: links
// the files in place into a staging folder. Install makes that the kept set (the set kept
// before waits aside), the creation swaps its files in, then Commit drops the set kept before.
// Without Commit (the creation failed), the set kept before is put back.
class CreationSetKeeper {
  public:
    // Throws FileError when the staging folder cannot be made or a file cannot be kept.
    explicit CreationSetKeeper(const WorkPaths& paths);
    ~CreationSetKeeper();
    CreationSetKeeper(const CreationSetKeeper&) = delete;
    CreationSetKeeper& operator=(const CreationSetKeeper&) = delete;

    // Throws FileError; the set kept before then stays kept.
    void Install();
    void Commit() noexcept;

  private:
    std::string kept_;
    // Before Install the set in place; after it, the set kept before when the two folders
    // were exchanged.
    std::string staging_;
    // The set kept before, when the file system cannot exchange two folders.
    std::string aside_;
    std::string outDir_;
    bool installed_ = false;
    bool hadKept_ = false;
    bool exchanged_ = false;
    bool committed_ = false;
};

}  // namespace voxmelo
