/*
 * Builds a stereo practice WAV. The left channel carries the song's 16-bit mono samples copied
 * byte for byte. The right channel carries a tone for each placed note: a sine with a quieter
 * second harmonic, shaped by a linear attack and release. Frames are made in chunks of 32768: the
 * song bytes are read, the overlapping notes' tones are summed as doubles, and the result is
 * clamped and interleaved. RenderNotesPractice checks the rhythm and the song before any frame is
 * written, and commits the output only after all frames were written.
 */
#include "practice/notes_practice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "musicfiles/note_text_reader.h"
#include "musicfiles/song_check.h"
#include "practice/placed_notes.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/little_endian.h"
#include "workfiles/output_file.h"
#include "workfiles/sample_data.h"
#include "workfiles/song_rate.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

// The tone uses the song's rate, so one output frame is made for each song sample.
constexpr double kSampleRate = kSongRate;
// About -14 dBFS: clearly heard beside a sung line, never louder than it.
constexpr double kToneLevel = 6500.0;
// The sum sin(x) + 0.25 sin(2x) never exceeds 1.25 in size, so dividing by 1.25 below keeps the
// wave within ±1.
constexpr double kSecondHarmonic = 0.25;
// At 44.1 kHz the attack is 661.5 frames and the release 1764 frames.
constexpr double kAttackSamples = 0.015 * kSampleRate;
constexpr double kReleaseSamples = 0.040 * kSampleRate;
constexpr std::size_t kChunkFrames = 32768;

// Equal temperament with key 69 at 440 Hz, one semitone per step: key 81 gives 880 Hz, and key 57
// gives 220 Hz.
double Frequency(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Adds the tone of `note` to the frames of a chunk that starts at frame `first`.
void AddTone(const PlacedNote& note, std::uint64_t first, std::vector<double>& right) {
    // Note positions are in frames. A note that starts before frame 0 is cut there, and its attack
    // starts at frame 0.
    const double begin = std::max(note.start, 0.0);
    const double length = note.end - begin;
    if (length <= 0) {
        return;
    }
    const double last = static_cast<double>(first + right.size());
    // For a note from 100.3 to 200.0 in a chunk that starts at 0, frames 101 through 199 are
    // written. A note crossing a chunk boundary continues in the next chunk with the same phase
    // and envelope, because n is measured from the note's begin.
    const auto from = static_cast<std::uint64_t>(std::max(std::ceil(begin), double(first)));
    const auto to = static_cast<std::uint64_t>(std::min(std::ceil(note.end), last));
    const double step = 2.0 * std::numbers::pi * Frequency(note.key) / kSampleRate;
    // A short note caps both ramps at half its length. A 1000-frame note gets a 500-frame attack
    // and a 500-frame release, rising to full level only at its middle.
    const double release = std::min(kReleaseSamples, length / 2);
    const double attack = std::min(kAttackSamples, length / 2);
    for (std::uint64_t frame = from; frame < to; ++frame) {
        const double n = static_cast<double>(frame) - begin;
        const double envelope = std::min({1.0, n / attack, (length - n) / release});
        const double wave =
            (std::sin(step * n) + kSecondHarmonic * std::sin(2 * step * n)) / (1 + kSecondHarmonic);
        right[frame - first] += kToneLevel * std::max(0.0, envelope) * wave;
    }
}

}  // namespace

NotesPracticeResult WriteNotesPractice(const ByteSource& song, const PlacedMusic& music,
                                       ByteSink& out, const std::function<void(double)>& progress) {
    const SampleData data = LocateSampleData(song);
    // Each input frame is 2 bytes and each output frame 4 bytes. An odd trailing byte is dropped.
    const std::uint64_t frames = data.bytes / 2;
    // The check comes before the header is written, so nothing is output for a song that is too
    // long.
    if (frames * 4 > kMaxStereoDataBytes) {
        throw InputError(song.Name(), "is too long for a stereo practice file");
    }
    const auto header = MakeStereoHeader(static_cast<std::uint32_t>(frames * 4));
    out.Write(header);

    std::vector<std::uint8_t> samples(kChunkFrames * 2);
    std::vector<double> right(kChunkFrames);
    std::vector<std::uint8_t> frameBytes(kChunkFrames * 4);
    for (std::uint64_t first = 0; first < frames; first += kChunkFrames) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkFrames, frames - first));
        song.ReadZeroFilled(data.offset + first * 2, {samples.data(), count * 2});
        // Each chunk starts from silence. The vector is sized to count, so for the last, shorter
        // chunk AddTone's right.size() is the true chunk length.
        right.assign(count, 0.0);
        for (const PlacedNote& note : music.notes) {
            // Only notes overlapping the frames first to first+count are rendered; the others are
            // skipped.
            if (note.end > double(first) && note.start < double(first + count)) {
                AddTone(note, first, right);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* frame = frameBytes.data() + 4 * i;
            frame[0] = samples[2 * i];
            frame[1] = samples[2 * i + 1];
            const auto tone =
                static_cast<std::int16_t>(std::clamp(std::lround(right[i]), -32768L, 32767L));
            WriteLe16(frame + 2, static_cast<std::uint16_t>(tone));
        }
        out.Write({frameBytes.data(), count * 4});
        if (progress) {
            // The fraction reaches exactly 1.0 after the last chunk.
            progress(double(first + count) / double(frames));
        }
    }
    return {static_cast<int>(music.notes.size()), frames};
}

// Music data made for another rhythm would sit on the wrong bars or leave bars without notes.
void RefuseMusicOfAnotherRhythm(const WorkPaths& paths, const PlacedMusic& music) {
    // When no note text is found, the bar count is not checked.
    const auto text = LoadNoteText(paths, music.stepsPerBar);
    const auto taps = static_cast<int>(music.barStarts.size());
    if (text && text->bars != taps) {
        throw MusicOfAnotherRhythm(paths.notesPath, text->bars, taps);
    }
}

NotesPracticeResult RenderNotesPractice(const WorkPaths& paths, const std::string& outPath,
                                        const std::function<void(double)>& progress) {
    OutputFile out(outPath, paths);
    const PlacedMusic music = LoadPlacedMusic(paths);
    RefuseMusicOfAnotherRhythm(paths, music);
    const FileByteSource song(paths.songPath);
    // The left channel is the song's bytes as they are: only a song the display takes is one.
    if (const SongCheck check = CheckSong(song); check.verdict != SongCheck::Verdict::kAccepted) {
        throw SongRefused(paths.songPath, check);
    }
    const NotesPracticeResult result = WriteNotesPractice(song, music, out, progress);
    // Commit is reached only after every frame was written; an exception above skips it.
    out.Commit(AtomicFileWriter::Flush::kNone);
    return result;
}

}  // namespace voxmelo
