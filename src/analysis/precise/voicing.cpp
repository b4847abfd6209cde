#include "analysis/precise/voicing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voxmelo::precise {

namespace {

constexpr double kImpossible = -std::numeric_limits<double>::infinity();
constexpr double kSwitchProbability = 0.01;
// Largest pitch step between two voiced frames, in semitones; nearer steps are likelier.
constexpr double kMaxStep = 4.0;
// Over this many dB the gate opens fully.
constexpr double kGateWidthDb = 6.0;
constexpr double kFloorMarginDb = 3.0;
constexpr double kFloorShare = 0.03;
constexpr double kPitchlessFloorShare = 0.25;
constexpr std::size_t kFewestFloorFrames = 20;
constexpr double kBelowMedianDb = 15.0;
constexpr double kBelowPitchedDb = 10.0;
constexpr double kBoostBelowVoiceDb = 25.0;
constexpr double kSteadySpreadDb = 4.0;
// Mains hum holds its pitch to a cent; a sung tone, even a straight one, wavers by more.
constexpr double kHumPitchSpread = 0.1;
constexpr float kDigitalSilenceDb = -150.0f;
constexpr double kLowestSettingDb = -70.0;
constexpr double kDbPerSettingUnit = 0.5;
// A frame this far above the floor counts as sung with up to kMostClear, rising over
// kClearRangeDb, if its pitch candidates hold at least kLeastPeriodic.
constexpr double kClearAboveFloorDb = 10.0;
constexpr double kClearRangeDb = 12.0;
constexpr double kMostClear = 0.9;
constexpr double kLeastPeriodic = 0.03;
constexpr std::size_t kStates = kMaxCandidates + 1;  // state 0 is unvoiced

double Percentile(std::vector<float>& values, double share) {
    const auto at = values.begin() + std::ptrdiff_t(share * double(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// How far the pitch of the pitched frames moves (tenth to ninetieth percentile, semitones),
// octave jumps of the tracker folded away.
double PitchSpread(const std::vector<float>& pitches) {
    if (pitches.empty()) {
        return 0.0;
    }
    std::vector<float> values = pitches;
    const double median = Percentile(values, 0.5);
    for (float& v : values) {
        const double d = v - median;
        v = static_cast<float>(d - 12.0 * std::round(d / 12.0));
    }
    return Percentile(values, 0.9) - Percentile(values, 0.1);
}

double GateOpening(double loudnessDb, const VoicingGate& gate) {
    return std::clamp((loudnessDb - gate.minimumDb) / kGateWidthDb, 0.0, 1.0);
}

}  // namespace

VoicingGate GateFor(const std::vector<PitchFrame>& frames, int noiseLevel) {
    VoicingGate gate;
    gate.minimumDb = kLowestSettingDb + kDbPerSettingUnit * std::clamp(noiseLevel, 0, 100);
    // The floor is what sounds when nobody sings: the frames without a clear pitch, digital
    // silence left out. A steady hum or hiss is that floor, and stays below the gate.
    std::vector<float> heard;
    std::vector<float> pitchless;
    std::vector<float> pitches;
    std::vector<float> pitchedLoudness;
    for (const PitchFrame& frame : frames) {
        if (frame.loudnessDb <= kDigitalSilenceDb) {
            continue;
        }
        heard.push_back(frame.loudnessDb);
        double voiced = 0.0;
        for (int c = 0; c < frame.count; ++c) {
            voiced += frame.candidates[c].probability;
        }
        if (voiced < 0.5) {
            pitchless.push_back(frame.loudnessDb);
        } else {
            pitches.push_back(frame.candidates[0].midi);
            pitchedLoudness.push_back(frame.loudnessDb);
        }
    }
    if (heard.empty()) {
        return gate;
    }
    double floor;
    if (pitchless.size() >= std::max<std::size_t>(kFewestFloorFrames, heard.size() / 50)) {
        floor = Percentile(pitchless, kPitchlessFloorShare) + kFloorMarginDb;
        gate.floorDb = floor - kFloorMarginDb;
        // Pitchless frames as loud as the singing are the singing's own unclear moments (a
        // consonant, a held note's fade), not the floor between phrases.
        if (pitchedLoudness.size() >= kFewestFloorFrames) {
            const double voice = Percentile(pitchedLoudness, 0.5);
            floor = std::min(floor, voice - kBelowPitchedDb);
            // Only frames near the voice's usual loudness count as sung by their loudness: a
            // consonant's dip between two notes stays as unclear as its pitch is.
            gate.floorDb = std::max(gate.floorDb, voice - kBoostBelowVoiceDb);
        }
    } else if (double(heard.size()) >= (1.0 - kFloorShare) * double(frames.size()) &&
               Percentile(heard, 1.0 - kFloorShare) - Percentile(heard, kFloorShare) <
                   kSteadySpreadDb &&
               PitchSpread(pitches) < kHumPitchSpread) {
        // A pitch that never stops and never moves, at one loudness, is a hum, not a voice;
        // a singer holding one note all through wavers. A steady tone with silence around it
        // starts and stops: a test tone, kept.
        floor = Percentile(heard, 1.0) + kFloorMarginDb;
    } else {
        // Sung all through: the quietest singing must still pass.
        floor = std::min(Percentile(heard, kFloorShare) + kFloorMarginDb,
                         Percentile(heard, 0.5) - kBelowMedianDb);
    }
    gate.minimumDb = std::max(gate.minimumDb, floor);
    return gate;
}

ViterbiStepper::ViterbiStepper() {
    score_.fill(kImpossible);
    score_[0] = 0.0;
}

float ViterbiStepper::Step(const PitchFrame& frame, const VoicingGate& gate, BackPointers& back) {
    const double stay = std::log(1.0 - kSwitchProbability);
    const double change = std::log(kSwitchProbability);
    std::array<double, kStates> next{};
    const double opening = GateOpening(frame.loudnessDb, gate);
    double voiced = 0.0;
    for (int c = 0; c < frame.count; ++c) {
        voiced += frame.candidates[c].probability;
    }
    const double clear = std::clamp(
        (frame.loudnessDb - gate.floorDb - kClearAboveFloorDb) / kClearRangeDb, 0.0, kMostClear);
    const double scale = voiced >= kLeastPeriodic && voiced < clear ? clear / voiced : 1.0;
    voiced = std::min(1.0, voiced * scale) * opening;

    // Into the unvoiced state.
    double best = score_[0] + stay;
    back[0] = 0;
    const int previousCount = started_ ? previous_.count : 0;
    for (int c = 0; c < previousCount; ++c) {
        if (score_[c + 1] + change > best) {
            best = score_[c + 1] + change;
            back[0] = std::uint8_t(c + 1);
        }
    }
    next.fill(kImpossible);
    next[0] = best + std::log(std::max(1.0 - voiced, 1e-6));

    // Into each voiced state.
    for (int c = 0; c < frame.count; ++c) {
        const double emission = frame.candidates[c].probability * scale * opening;
        if (emission <= 0.0) {
            continue;
        }
        best = score_[0] + change;
        back[c + 1] = 0;
        for (int p = 0; p < previousCount; ++p) {
            const double step = std::abs(frame.candidates[c].midi - previous_.candidates[p].midi);
            if (step >= kMaxStep || score_[p + 1] == kImpossible) {
                continue;
            }
            const double candidate = score_[p + 1] + stay + std::log(1.0 - step / kMaxStep);
            if (candidate > best) {
                best = candidate;
                back[c + 1] = std::uint8_t(p + 1);
            }
        }
        next[c + 1] = best + std::log(emission);
    }
    score_ = next;
    previous_ = frame;
    started_ = true;
    return static_cast<float>(voiced);
}

std::size_t ViterbiStepper::BestState() const {
    std::size_t state = 0;
    for (std::size_t s = 1; s < kStates; ++s) {
        if (score_[s] > score_[state]) {
            state = s;
        }
    }
    return state;
}

PitchTrack DecodePitchTrack(const std::vector<PitchFrame>& frames, const VoicingGate& gate) {
    const std::size_t count = frames.size();
    PitchTrack track;
    track.midi.assign(count, kUnvoiced);
    track.loudnessDb.resize(count);
    track.brightnessDb.resize(count);
    track.voicing.resize(count);
    if (count == 0) {
        return track;
    }
    std::vector<BackPointers> from(count);
    ViterbiStepper stepper;
    for (std::size_t t = 0; t < count; ++t) {
        track.loudnessDb[t] = frames[t].loudnessDb;
        track.brightnessDb[t] = frames[t].brightnessDb;
        track.voicing[t] = stepper.Step(frames[t], gate, from[t]);
    }
    std::size_t state = stepper.BestState();
    for (std::size_t t = count; t-- > 0;) {
        if (state > 0) {
            track.midi[t] = frames[t].candidates[state - 1].midi;
        }
        state = from[t][state];
    }
    return track;
}

}  // namespace voxmelo::precise
