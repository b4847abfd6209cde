#include "transcription/live_precise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/precise/note_segmenter.h"
#include "workfiles/song_rate.h"

namespace voxmelo::transcription {

namespace {

// As the whole-song pass has them (tuning.cpp): offsets read in [-0.45, 0.55) semitones, steady
// frames, a drift followed over a Gaussian window of four seconds (here only its past half),
// the whole song's offset worth 150 steady frames.
constexpr double kLowestOffset = -0.45;
constexpr float kSteadyStep = 0.08f;
constexpr std::size_t kMedianReach = 9;
constexpr std::size_t kBlockFrames = 100;
constexpr double kDriftSigmaBlocks = 4.0;
constexpr std::size_t kDriftReachBlocks = 12;
constexpr double kGlobalWeight = 150.0;
// The gate is estimated again each time the frames have grown by a twentieth, or by half a
// second early on: a long song costs a few hundred estimates.
constexpr std::size_t kGateEveryFrames = 50;
constexpr std::size_t kGateGrowth = 20;
// A run that goes on is segmented again every half second.
constexpr std::size_t kSegmentEveryFrames = 20;
// Frames the run finder and the tuning still look back at, and how many to gather before
// dropping the rest.
constexpr std::size_t kLookBackFrames = 3;
constexpr std::size_t kDropFrames = 4096;
// The song samples after a frame's instant that its candidates read: the low-pass's half
// length after the last analysis sample of the frame.
constexpr double kFrameReachSamples =
    precise::kDecimation * double(precise::kFrameSamples - precise::kFrameCentre - 1) +
    precise::DecimatingLowPass::kHalfTaps;

double IntoRange(double offset) {
    return offset - std::floor(offset - kLowestOffset);
}

double Nearest(double offset, double near) {
    return offset - std::round(offset - near);
}

}  // namespace

LivePrecise::LivePrecise(int noiseLevel) : noiseLevel_(noiseLevel) {}

double LivePrecise::FrameLatencySeconds() const {
    return kFrameReachSamples / kSongRate +
           double(kGateLookAheadFrames + kViterbiLagFrames) * precise::kFrameSeconds;
}

double LivePrecise::NoteLatencySeconds() const {
    return FrameLatencySeconds() +
           double(kSettleFrames + kSegmentEveryFrames + precise::kBridgeFrames + 1) *
               precise::kFrameSeconds;
}

void LivePrecise::Feed(std::span<const std::int16_t> samples) {
    voice_.Push(samples);
    Advance();
}

void LivePrecise::Finish() {
    if (finished_) {
        return;
    }
    voice_.End();
    Advance();
    framer_.End();
    Advance();
    gate_ = precise::GateFor(heard_, noiseLevel_);
    while (stepped_ < heard_.size()) {
        Step();
    }
    // The rest of the track, decoded back from its likeliest last state.
    std::vector<std::size_t> states(undecided_.size());
    std::size_t state = stepper_.BestState();
    for (std::size_t i = undecided_.size(); i-- > 0;) {
        states[i] = state;
        state = undecided_[i].back[state];
    }
    for (std::size_t i = 0; i < undecided_.size(); ++i) {
        Decide(undecided_[i], states[i]);
    }
    undecided_.clear();
    finished_ = true;
    Scan();
}

std::vector<PitchFrame> LivePrecise::Provisional() const {
    if (finished_) {
        return {};
    }
    precise::ViterbiStepper ahead = stepper_;
    const std::size_t waiting = heard_.size() - stepped_;
    std::vector<precise::BackPointers> back(waiting);
    std::vector<float> voicing(waiting);
    for (std::size_t i = 0; i < waiting; ++i) {
        voicing[i] = ahead.Step(heard_[stepped_ + i], gate_, back[i]);
    }
    std::vector<PitchFrame> out(undecided_.size() + waiting);
    const auto place = [&](std::size_t i, const precise::PitchFrame& frame, float sure,
                           std::size_t state) {
        const float midi = state > 0 ? frame.candidates[state - 1].midi : precise::kUnvoiced;
        out[i] = {double(decided_ + i) * precise::kFrameSeconds, midi, sure, float(offset_)};
    };
    std::size_t state = ahead.BestState();
    for (std::size_t i = waiting; i-- > 0;) {
        place(undecided_.size() + i, heard_[stepped_ + i], voicing[i], state);
        state = back[i][state];
    }
    for (std::size_t i = undecided_.size(); i-- > 0;) {
        place(i, undecided_[i].frame, undecided_[i].voicing, state);
        state = undecided_[i].back[state];
    }
    return out;
}

void LivePrecise::Advance() {
    signal_.clear();
    voice_.Take(signal_);
    framer_.Push(signal_);
    fresh_.clear();
    framer_.Take(fresh_);
    for (const precise::PitchFrame& frame : fresh_) {
        TakeIn(frame);
    }
}

void LivePrecise::TakeIn(const precise::PitchFrame& frame) {
    heard_.push_back(frame);
    if (heard_.size() >= nextGateAt_) {
        gate_ = precise::GateFor(heard_, noiseLevel_);
        nextGateAt_ =
            std::max(heard_.size() + kGateEveryFrames, heard_.size() + heard_.size() / kGateGrowth);
    }
    if (heard_.size() > stepped_ + kGateLookAheadFrames) {
        Step();
    }
}

void LivePrecise::Step() {
    Undecided& added = undecided_.emplace_back();
    added.frame = heard_[stepped_++];
    added.voicing = stepper_.Step(added.frame, gate_, added.back);
    if (undecided_.size() <= kViterbiLagFrames) {
        return;
    }
    // The oldest frame takes the state that the likeliest path to now passes through.
    std::size_t state = stepper_.BestState();
    for (std::size_t i = undecided_.size() - 1; i > 0; --i) {
        state = undecided_[i].back[state];
    }
    Decide(undecided_.front(), state);
    undecided_.pop_front();
    Scan();
}

void LivePrecise::Decide(const Undecided& undecided, std::size_t state) {
    const float midi = state > 0 ? undecided.frame.candidates[state - 1].midi : precise::kUnvoiced;
    held_.midi.push_back(midi);
    held_.loudnessDb.push_back(undecided.frame.loudnessDb);
    held_.brightnessDb.push_back(undecided.frame.brightnessDb);
    held_.voicing.push_back(undecided.voicing);
    ++decided_;
    FollowTuning();
    heldTuning_.push_back(float(offset_));
    frames_.push_back(
        {double(decided_ - 1) * precise::kFrameSeconds, midi, undecided.voicing, float(offset_)});
}

float LivePrecise::SmoothPitch(std::size_t t) const {
    // The median of the frame's neighbourhood within its voiced run.
    const auto midi = [&](std::size_t k) { return frames_[k].midi; };
    std::size_t lo = t;
    while (lo > 0 && t - lo < kMedianReach && midi(lo - 1) != precise::kUnvoiced) {
        --lo;
    }
    std::size_t hi = t + 1;
    while (hi < frames_.size() && hi - t <= kMedianReach && midi(hi) != precise::kUnvoiced) {
        ++hi;
    }
    std::array<float, 2 * kMedianReach + 1> window{};
    for (std::size_t k = lo; k < hi; ++k) {
        window[k - lo] = midi(k);
    }
    const auto middle = window.begin() + std::ptrdiff_t((hi - lo) / 2);
    std::nth_element(window.begin(), middle, window.begin() + std::ptrdiff_t(hi - lo));
    return *middle;
}

void LivePrecise::FollowTuning() {
    // A frame is steady when it and both its neighbours are voiced and their pitch, each the
    // median around it, barely moves across them; a median needs kMedianReach frames after.
    if (frames_.size() < 2 * kMedianReach + 3) {
        return;
    }
    const std::size_t t = frames_.size() - kMedianReach - 2;
    if (frames_[t - 1].midi == precise::kUnvoiced || frames_[t].midi == precise::kUnvoiced ||
        frames_[t + 1].midi == precise::kUnvoiced) {
        return;
    }
    const float before = SmoothPitch(t - 1);
    const float here = SmoothPitch(t);
    const float after = SmoothPitch(t + 1);
    if (std::abs(after - before) > 2.0f * kSteadyStep) {
        return;
    }
    const double angle = 2.0 * std::numbers::pi * here;
    const std::size_t block = t / kBlockFrames;
    if (blocks_.size() <= block) {
        blocks_.resize(block + 1);
    }
    for (Phasor* sum : {&blocks_[block], &whole_}) {
        sum->re += std::cos(angle);
        sum->im += std::sin(angle);
        sum->weight += 1.0;
    }
    const double global = IntoRange(std::atan2(whole_.im, whole_.re) / (2.0 * std::numbers::pi));
    const double globalAngle = 2.0 * std::numbers::pi * global;
    double re = kGlobalWeight * std::cos(globalAngle);
    double im = kGlobalWeight * std::sin(globalAngle);
    for (std::size_t k = block >= kDriftReachBlocks ? block - kDriftReachBlocks : 0; k <= block;
         ++k) {
        const double d = double(block - k) / kDriftSigmaBlocks;
        const double w = std::exp(-0.5 * d * d);
        re += w * blocks_[k].re;
        im += w * blocks_[k].im;
    }
    const double local = std::atan2(im, re) / (2.0 * std::numbers::pi);
    offset_ = tuned_ ? Nearest(local, offset_) : IntoRange(local);
    tuned_ = true;
}

void LivePrecise::Scan() {
    const auto midi = [&](std::size_t t) -> float& { return held_.midi[t - heldBase_]; };
    while (scan_ < decided_) {
        if (!inRun_) {
            if (midi(scan_) != precise::kUnvoiced) {
                inRun_ = true;
                runFirst_ = scan_;
                segmentedAt_ = scan_;
            }
            ++scan_;
            continue;
        }
        if (midi(scan_) != precise::kUnvoiced) {
            ++scan_;
            continue;
        }
        // A gap: bridged when the voice comes back soon at nearly the pitch it left.
        const std::size_t end = scan_;
        std::size_t resume = end;
        while (resume < decided_ && midi(resume) == precise::kUnvoiced &&
               resume - end < precise::kBridgeFrames) {
            ++resume;
        }
        if (resume == decided_ && !finished_) {
            break;
        }
        if (resume == decided_ || midi(resume) == precise::kUnvoiced ||
            std::abs(midi(resume) - midi(end - 1)) > precise::kBridgeStep) {
            Segment(end, end);
            inRun_ = false;
            continue;
        }
        for (std::size_t t = end; t < resume; ++t) {
            midi(t) = midi(end - 1);
        }
        scan_ = resume;
    }
    if (inRun_ && finished_) {
        Segment(decided_, decided_);
        inRun_ = false;
    } else if (inRun_ && scan_ >= runFirst_ + 2 * kSettleFrames &&
               scan_ >= segmentedAt_ + kSegmentEveryFrames) {
        segmentedAt_ = scan_;
        Segment(scan_, scan_ - kSettleFrames);
    }
    DropHeld();
}

void LivePrecise::Segment(std::size_t end, std::size_t settledBy) {
    // The run with the frame before it (where its onset may move) and the frame after it (which
    // its last loudness is smoothed with).
    const std::size_t from = runFirst_ > 0 ? runFirst_ - 1 : 0;
    const std::size_t to = std::min(end + 1, decided_);
    const auto slice = [&](const std::vector<float>& values) {
        return std::vector<float>(values.begin() + std::ptrdiff_t(from - heldBase_),
                                  values.begin() + std::ptrdiff_t(to - heldBase_));
    };
    precise::PitchTrack track;
    track.midi = slice(held_.midi);
    track.loudnessDb = slice(held_.loudnessDb);
    track.brightnessDb = slice(held_.brightnessDb);
    precise::Tuning tuning;
    tuning.offset = slice(heldTuning_);
    std::vector<float> tuned(track.midi.size());
    for (std::size_t t = 0; t < tuned.size(); ++t) {
        tuned[t] = track.midi[t] - tuning.offset[t];
    }
    std::vector<precise::SungNote> found;
    precise::SegmentRun(track, track.midi, tuned, precise::SmoothedLoudness(track.loudnessDb),
                        tuning, runFirst_ - from, end - from, found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        precise::SungNote note = found[i];
        note.firstFrame = std::max(note.firstFrame + from, settledEnd_);
        note.endFrame += from;
        // In a run that goes on, a dip that parts two notes on one pitch is weighed against
        // the loudness of all the note: a change of pitch settles the note before it, or the
        // note after it on the same pitch once that has ended too.
        const bool settled =
            end == settledBy ||
            (note.endFrame <= settledBy && i + 1 < found.size() &&
             (found[i + 1].semitone != note.semitone ||
              (i + 2 < found.size() && found[i + 1].endFrame + from <= settledBy)));
        if (!settled) {
            // Not yet settled: the run is taken up again where this note begins.
            runFirst_ = note.firstFrame;
            return;
        }
        notes_.push_back(precise::AsSung(note));
        settledEnd_ = note.endFrame;
    }
    runFirst_ = std::max(runFirst_, settledEnd_);
}

void LivePrecise::DropHeld() {
    std::size_t keep = inRun_ ? std::min(runFirst_, scan_) : scan_;
    keep = std::min(keep, decided_ >= kLookBackFrames ? decided_ - kLookBackFrames : 0);
    keep = keep > 0 ? keep - 1 : 0;
    if (keep < heldBase_ + kDropFrames) {
        return;
    }
    const auto drop = std::ptrdiff_t(keep - heldBase_);
    for (std::vector<float>* values :
         {&held_.midi, &held_.loudnessDb, &held_.brightnessDb, &held_.voicing, &heldTuning_}) {
        values->erase(values->begin(), values->begin() + drop);
    }
    heldBase_ = keep;
}

}  // namespace voxmelo::transcription
