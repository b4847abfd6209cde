#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/precise/precise_analysis.h"

namespace voxmelo {

class ByteSource;

namespace transcription {

// The sung pitch at one instant of the song.
struct PitchFrame {
    double seconds = 0.0;  // from the first sample transcribed
    float midi = 0.0f;     // semitones (MIDI number, A4 = 69, not rounded); kUnvoiced when silent
    float voicing = 0.0f;  // 0 to 1: how surely something is sung here
    // How far, in semitones, the singer's notes lie from equal temperament here: midi less this
    // lies on the row of the meant semitone.
    float tuning = 0.0f;
};
inline constexpr float kUnvoiced = 0.0f;

// A note as sung (onset and duration in seconds from the first sample transcribed, frequency
// in Hz, the meant semitone as a MIDI number); every analysis gives the same record.
using NoteAsSung = precise::NoteAsSung;

struct Transcription {
    std::vector<PitchFrame> frames;  // in time order
    std::vector<NoteAsSung> notes;   // in time order, none overlapping
};

// Share done, 0 to 1; it may throw to stop the work, and the exception comes out of the call.
using Progress = std::function<void(double)>;

// A transcription made while the song is still coming: fed blocks of samples in order, it
// gives frames and notes a bounded time after the samples they stand for. Everything it has
// given stays as it is: frames and notes are only ever added. One per stream, used from one
// thread at a time.
class LiveTranscription {
  public:
    virtual ~LiveTranscription() = default;

    // The next samples of the song: 44.1 kHz mono, any number at a time.
    virtual void Feed(std::span<const std::int16_t> samples) = 0;
    // The song has ended: everything still pending is decided. Nothing is fed afterwards.
    virtual void Finish() = 0;

    // The frames decided so far.
    virtual const std::vector<PitchFrame>& Frames() const = 0;
    // The frames after the decided ones as they look now, given soon after their samples: each
    // may still change until it is decided. None where the analysis has no such early guess.
    virtual std::vector<PitchFrame> Provisional() const { return {}; }
    // The notes settled so far: a note settles some time after it ends.
    virtual const std::vector<NoteAsSung>& Notes() const = 0;
    // How long after a sample, at most, the frame that stands for it is decided (seconds of
    // song fed), and how long after a note ends it settles.
    virtual double FrameLatencySeconds() const = 0;
    virtual double NoteLatencySeconds() const = 0;
};

// One analysis of sung pitch and notes.
class Transcriber {
  public:
    virtual ~Transcriber() = default;

    virtual std::string_view Name() const = 0;

    // The whole analysis of the 16-bit mono 44.1 kHz samples from firstByte to endByte of the
    // song (or to its end, if sooner), with the noise level setting (0 to 100: louder as it
    // rises is needed to count as sung). Throws FileError when the song cannot be read.
    virtual Transcription Transcribe(const ByteSource& song, std::uint64_t firstByte,
                                     std::uint64_t endByte, int noiseLevel,
                                     const Progress& progress = {}) const = 0;

    // A transcription to feed as the song comes, with the same noise level setting.
    virtual std::unique_ptr<LiveTranscription> StartLive(int noiseLevel) const = 0;
};

// The analyses there are, by name, in the order they are offered.
std::vector<std::string> AnalysisNames();

// The analysis of that name; throws UnknownAnalysis for a name that is none.
std::unique_ptr<Transcriber> MakeTranscriber(std::string_view name);

struct UnknownAnalysis : std::invalid_argument {
    explicit UnknownAnalysis(const std::string& name);
    std::string name;
};

}  // namespace transcription
}  // namespace voxmelo
