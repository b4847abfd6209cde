/*
 * Reads the four music data files into a Snapshot, builds the rhythm from the beat, meter and
 * settings files and the notes from the note text, and keeps the snapshot as loaded_. Save first
 * computes the new voice bytes over loaded_. It then rereads the files, refuses if any differs
 * from loaded_, commits only the files whose bytes change in one CommitTogether, and updates
 * loaded_ to match. Bytes and Save build on loaded_, so they assume a Load came first.
 */
#include "notemodel/music_data_files.h"

#include <algorithm>

#include "analysis/placed_bars.h"
#include "musicfiles/count_file.h"
#include "musicfiles/meter_file.h"
#include "musicfiles/note_text.h"
#include "musicfiles/note_text_reader.h"
#include "musicfiles/settings_file.h"
#include "workfiles/atomic_file.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/work_folder_lock.h"

namespace voxmelo {

namespace {

// Music data files are a few kilobytes; anything much larger is not one.
constexpr std::uint64_t kLargestMusicFile = 1 << 20;

std::vector<std::uint8_t> WholeFile(const std::string& path) {
    const FileByteSource file(path);
    // The size is checked before the buffer is made, so a wrong path cannot ask for a huge
    // allocation.
    if (file.Size() > kLargestMusicFile) {
        throw InputError(path, "is far too large to be a work file");
    }
    std::vector<std::uint8_t> bytes(file.Size());
    // Trimmed to the count ReadAt returns, in case fewer bytes were read than Size gave.
    bytes.resize(file.ReadAt(0, bytes));
    return bytes;
}

// The records of two bars that the note text holds: up to the first that starts with a zero.
int TextRecords(const std::vector<std::uint8_t>& text) {
    int records = 0;
    // Counting stops at kNoteRecords, at a record the text does not hold whole, or at one whose
    // first byte is zero. For example, three full records followed by a zero byte give 3, and so 6
    // bars.
    while (records < kNoteRecords && std::size_t(records + 1) * kNoteRecordBytes <= text.size() &&
           text[std::size_t(records) * kNoteRecordBytes] != 0) {
        ++records;
    }
    return records;
}

}  // namespace

MusicDataFiles::Snapshot MusicDataFiles::ReadSnapshot() const {
    return {WholeFile(paths_.beatPath), WholeFile(paths_.meterPath), WholeFile(paths_.notesPath),
            WholeFile(paths_.octavePath)};
}

NoteModel MusicDataFiles::Load() {
    Snapshot snapshot = ReadSnapshot();
    NoteRhythm rhythm;
    rhythm.beats = BeatTableFromBytes(snapshot.beats);
    if (rhythm.beats[1] == 0 || rhythm.beats[2] == 0) {
        throw InputError(paths_.beatPath, "holds fewer than two taps; tap the bars first");
    }
    rhythm.clickTiming = SettingsAsControlsGiveThem(LoadSettings(paths_.settingsPath)).clickTiming;
    rhythm.stepsPerBar = StepsPerBar(
        snapshot.meter.empty() ? std::nullopt : std::optional<std::uint8_t>(snapshot.meter[0]));
    // These bar starts only count the bars to check against the text; the placed ones replace them
    // once the text matches.
    rhythm.barStarts = ClassicBarStarts(rhythm.beats, rhythm.clickTiming);
    const int rhythmBars = static_cast<int>(rhythm.barStarts.size());
    rhythm.bars = BarsWithNoteText(rhythmBars);

    if (snapshot.notes.empty()) {
        throw InputError(paths_.notesPath, "holds no music data yet; create it first");
    }
    // Each record holds two bars, hence the doubling.
    const int textBars = 2 * TextRecords(snapshot.notes);
    if (textBars != rhythm.bars) {
        throw MusicOfAnotherRhythm(paths_.notesPath, textBars, rhythmBars);
    }
    // The bars the notes were placed on; once the text is known to be music data.
    BarPlacement placement =
        PlacedBarStarts(paths_, rhythm.beats, snapshot.notes, rhythm.clickTiming);
    rhythm.barStarts = std::move(placement.barStarts);
    std::vector<Note> notes;
    for (const TextNote& note : ReadNoteText(snapshot.notes, snapshot.octaves, rhythm.stepsPerBar,
                                             paths_.notesPath, paths_.octavePath)) {
        notes.push_back({note.bar, note.step, note.heldSteps, note.key});
    }
    // Kept only after every check has passed, so a failed Load leaves the previous snapshot in
    // place.
    loaded_ = std::move(snapshot);
    barsRecorded_ = placement.recorded;
    return NoteModel(std::move(rhythm), std::move(notes));
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> MusicDataFiles::Bytes(
    const NoteModel& model) const {
    const NoteText text = WriteNotes(model.notes(), model.stepsPerBar(), model.bars());
    const std::size_t records = std::size_t(model.bars() / 2);
    // The records the text holds are written whole; whatever follows them stays.
    auto notes = loaded_.notes;
    auto octaves = loaded_.octaves;
    notes.resize(std::max(notes.size(), records * kNoteRecordBytes));
    octaves.resize(std::max(octaves.size(), records * kOctaveBlockBytes), ' ');
    std::copy_n(text.text.begin(), records * kNoteRecordBytes, notes.begin());
    std::copy_n(text.octaves.begin(), records * kOctaveBlockBytes, octaves.begin());
    return {std::move(notes), std::move(octaves)};
}

void MusicDataFiles::Save(NoteModel& model) {
    const WorkFolderLock lock(paths_);
    Save(model, lock);
}

void MusicDataFiles::Save(NoteModel& model, const WorkFolderLock& /*held*/) {
    auto [notes, octaves] = Bytes(model);
    // Reread after the bytes are built and under the lock, so the comparison sees exactly what the
    // writes would replace.
    const Snapshot now = ReadSnapshot();
    const auto refuseIfChanged = [](const std::vector<std::uint8_t>& onDisk,
                                    const std::vector<std::uint8_t>& loaded,
                                    const std::string& path) {
        if (onDisk != loaded) {
            throw InputError(path,
                             "changed on disk since the music data was opened; open it "
                             "again before saving");
        }
    };
    refuseIfChanged(now.beats, loaded_.beats, paths_.beatPath);
    refuseIfChanged(now.meter, loaded_.meter, paths_.meterPath);
    refuseIfChanged(now.notes, loaded_.notes, paths_.notesPath);
    refuseIfChanged(now.octaves, loaded_.octaves, paths_.octavePath);
    std::optional<AtomicFileWriter> notesWriter;
    std::optional<AtomicFileWriter> octavesWriter;
    std::optional<AtomicFileWriter> barsWriter;
    std::vector<FileCommit> commits;
    if (notes != now.notes) {
        notesWriter.emplace(paths_.notesPath);
        notesWriter->Write(notes);
        commits.push_back({*notesWriter});
        // The edited notes sit on the bars the creation placed, so its record goes on naming
        // them; swapped after voice1.bin, a record left behind by a failure is passed over.
        if (barsRecorded_) {
            barsWriter.emplace(paths_.placedBarsPath);
            barsWriter->Write(
                PlacedBarsRecord(model.rhythm().beats, notes, model.rhythm().barStarts));
        }
    }
    if (octaves != now.octaves) {
        octavesWriter.emplace(paths_.octavePath);
        octavesWriter->Write(octaves);
        commits.push_back({*octavesWriter});
    }
    if (barsWriter) {
        commits.push_back({*barsWriter});
    }
    // loaded_ changes only once the commit returns, so after a failed commit the next save still
    // compares against the old bytes.
    CommitTogether(commits);
    loaded_.notes = std::move(notes);
    loaded_.octaves = std::move(octaves);
    model.MarkSaved();
}

}  // namespace voxmelo
