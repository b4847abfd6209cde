#pragma once

// Songs as people bring them, for judging bars found, followed and snapped: phrases of one to
// eight bars that enter on any beat, syncopation, notes held over bar lines and whole bars of
// rest, 2/4, 3/4, 4/4 and 6/8 (felt in 16 or 12 steps), 50 to 180 beats a minute, each sung by
// a voice of its own; and a tapper with a lateness and an unevenness of their own who may start
// late or stop early, in a work folder whose click timing and noise setting are unrelated to
// them. Written apart from the bar tracker: nothing here follows what the tracker listens for.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sung_song.h"

namespace voxmelo::testing {

struct FieldMeter {
    const char* name;
    int stepsPerBar;  // as sta.pmt gives it
    int beats;        // felt beats in a bar
};

inline constexpr FieldMeter kFieldMeters[] = {
    {"2/4", 16, 2}, {"3/4", 12, 3}, {"4/4", 16, 4}, {"6/8", 12, 2}};

// What a kind of song may be: each song draws its own values from these ranges.
struct FieldKind {
    const char* name;
    std::vector<int> meters = {1, 2, 2, 3};  // indices into kFieldMeters, drawn evenly
    double slowestBpm = 60.0;
    double fastestBpm = 150.0;
    int fewestBars = 12;
    int mostBars = 40;
    double syncopation = 0.15;    // chance that a beat's note comes half a beat early, tied over
    double offBeatEntries = 0.4;  // chance that a phrase enters on a beat other than the first
    double barRests = 0.15;       // chance of whole bars of rest between phrases
    double holdOver = 0.1;        // chance that a phrase's last note is held over the bar line
    double fewestLateMs = 0.0;
    double mostLateMs = 300.0;
    bool tapperStartsLate = true;  // may start or stop tapping a few bars in / before the end
    int noiseSetting = -1;         // -1: 0 to 30 at random
    double voiceNoise = 0.01;      // up to this much background noise
    double rubato = 0.02;          // up to this bar-to-bar tempo wobble
};

struct FieldSong {
    FieldMeter meter{};
    double beatsPerMinute = 0.0;
    std::vector<MeantNote> sung;
    std::vector<double> barTimes;    // every bar of the song and the end of the last
    std::vector<double> barStarts;   // the bars from the first that holds a note to the last
    std::vector<std::int32_t> taps;  // count.bin's values, ms
    std::vector<double> tappedBars;  // the true start of each tapped bar
    double lateness = 0.0;           // the tapper's, seconds
    int clickTiming = 0;
    int noiseSetting = 0;
    Voice voice;
    double seconds = 0.0;

    double BeatSeconds() const { return 60.0 / beatsPerMinute; }
};

namespace field_song_detail {

constexpr int kScale[2][7] = {{0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}};

struct Onset {
    int tick;    // in steps from the song's first bar
    int degree;  // scale degree from the tonic, may be negative or above 7
    bool restAfter;
};

}  // namespace field_song_detail

inline FieldSong ComposeFieldSong(const FieldKind& kind, std::uint32_t seed) {
    using namespace field_song_detail;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto chance = [&](double p) { return uniform(random) < p; };
    const auto between = [&](double a, double b) { return a + (b - a) * uniform(random); };
    const auto pickInt = [&](int a, int b) { return a + int(random() % unsigned(b - a + 1)); };

    FieldSong song;
    song.meter = kFieldMeters[kind.meters[random() % kind.meters.size()]];
    const int s = song.meter.stepsPerBar;
    const int beatSteps = s / song.meter.beats;
    song.beatsPerMinute = std::exp(between(std::log(kind.slowestBpm), std::log(kind.fastestBpm)));
    const int bars = pickInt(kind.fewestBars, kind.mostBars);

    // The song's habits.
    const double syncopation = between(0.0, kind.syncopation);
    const double split = between(0.1, 0.6);      // a beat sung as two notes or more
    const double holdBeat = between(0.05, 0.3);  // a note held over the next beat
    const double restInside = between(0.0, 0.08);
    const double tonicEnd = between(0.3, 0.9);
    const double repeatPhrase = between(0.0, 0.6);
    const int mode = chance(0.3) ? 1 : 0;

    // Phrases on the grid of steps: a phrase enters near the start of its bar, on any beat of
    // it, half a beat or a beat early or late, and runs for a few bars; its last note is held.
    std::vector<Onset> onsets;
    struct PhraseRhythm {
        std::vector<int> ticks;  // from the phrase's bar
        std::vector<int> degrees;
        int bars;
        int entry;
    };
    std::vector<PhraseRhythm> phrases;
    int bar = 0;
    int lastEnd = 0;  // the tick after the last note
    while (bar < bars) {
        PhraseRhythm phrase;
        if (!phrases.empty() && chance(repeatPhrase)) {
            phrase = phrases[random() % phrases.size()];
            const int shift = pickInt(-2, 2);
            for (int& degree : phrase.degrees) {
                degree += shift;
            }
        } else {
            static constexpr int kLengths[] = {1, 2, 2, 3, 4, 4, 4, 5, 6, 8};
            phrase.bars = kLengths[random() % std::size(kLengths)];
            phrase.entry = 0;
            if (chance(kind.offBeatEntries)) {
                // Any beat or half beat of the bar, or one before it.
                const int halves = 2 * song.meter.beats;
                phrase.entry = pickInt(-2, halves - 1) * beatSteps / 2;
                if (phrase.entry == 0) {
                    phrase.entry = beatSteps;
                }
            }
            const int end = phrase.bars * s - pickInt(0, song.meter.beats - 1) * beatSteps;
            int degree = pickInt(0, 6);
            for (int beat = phrase.entry - phrase.entry % beatSteps; beat < end;
                 beat += beatSteps) {
                std::vector<int> inBeat;
                if (beat >= phrase.entry) {
                    inBeat.push_back(0);
                } else if (phrase.entry < beat + beatSteps) {
                    inBeat.push_back(phrase.entry - beat);
                }
                if (chance(split)) {
                    const int parts = beatSteps % 3 == 0 && chance(0.5) ? 3 : 2;
                    for (int p = 1; p < parts; ++p) {
                        inBeat.push_back(p * beatSteps / parts);
                    }
                    if (beatSteps >= 8 && chance(0.3)) {
                        inBeat.push_back(beatSteps / 4);
                    }
                }
                if (!inBeat.empty() && inBeat.front() == 0 && chance(syncopation) &&
                    beat > phrase.entry) {
                    inBeat.front() = -beatSteps / 2;  // early, tied over the beat
                } else if (!inBeat.empty() && inBeat.front() == 0 && beat > phrase.entry &&
                           chance(holdBeat)) {
                    inBeat.erase(inBeat.begin());
                }
                std::sort(inBeat.begin(), inBeat.end());
                inBeat.erase(std::unique(inBeat.begin(), inBeat.end()), inBeat.end());
                for (int at : inBeat) {
                    const int tick = beat + at;
                    if (tick < phrase.entry ||
                        (!phrase.ticks.empty() && tick <= phrase.ticks.back())) {
                        continue;
                    }
                    degree += pickInt(-2, 2) + (chance(0.1) ? pickInt(-4, 4) : 0);
                    degree = std::clamp(degree, -3, 11);
                    phrase.ticks.push_back(tick);
                    phrase.degrees.push_back(degree);
                }
            }
            if (phrase.ticks.empty()) {
                phrase.ticks.push_back(std::max(phrase.entry, 0));
                phrase.degrees.push_back(degree);
            }
            if (chance(tonicEnd)) {
                phrase.degrees.back() = chance(0.5) ? 0 : 7;
            }
            phrases.push_back(phrase);
        }
        const int at = bar * s;
        if (at + phrase.entry < lastEnd + beatSteps / 2 || (bar == 0 && phrase.entry < 0)) {
            // No room for the pickup: the phrase starts a bar later.
            ++bar;
            continue;
        }
        for (std::size_t i = 0; i < phrase.ticks.size(); ++i) {
            onsets.push_back({at + phrase.ticks[i], phrase.degrees[i],
                              i + 1 == phrase.ticks.size() || chance(restInside)});
        }
        lastEnd = at + phrase.ticks.back() + beatSteps;
        bar += phrase.bars;
        if (chance(kind.barRests)) {
            bar += pickInt(1, 2);
        }
    }
    while (!onsets.empty() && onsets.back().tick >= bars * s) {
        onsets.pop_back();
    }
    if (onsets.empty()) {
        onsets.push_back({0, 0, true});
    }

    // The bars' times: a tempo that drifts a little over the song and wobbles from bar to bar.
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double rubato = between(0.0, kind.rubato);
    const double drift = between(-0.12, 0.12);
    const int lastBar = onsets.back().tick / s + 1;
    double at = between(0.6, 2.0);
    double wobble = 0.0;
    for (int b = 0; b <= lastBar + 1; ++b) {
        song.barTimes.push_back(at);
        wobble = 0.5 * wobble + rubato * gauss(random);
        const double tempo =
            1.0 + drift * b / std::max(1, lastBar) + std::clamp(wobble, -0.06, 0.06);
        at += song.meter.beats * 60.0 / (song.beatsPerMinute * tempo);
    }
    const auto timeOf = [&](int tick) {
        const int b = tick / s;
        return song.barTimes[std::size_t(b)] +
               (song.barTimes[std::size_t(b) + 1] - song.barTimes[std::size_t(b)]) * (tick % s) / s;
    };

    const int tonic = pickInt(48, 60);
    const double timing = between(0.005, 0.025);
    const double staccato = between(0.0, 0.4);
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const Onset& onset = onsets[i];
        int end = i + 1 < onsets.size() ? onsets[i + 1].tick : onset.tick + 2 * beatSteps;
        if (onset.restAfter) {
            // A held last note: a beat to two bars, over the bar line when the song says so.
            const int longest = chance(kind.holdOver) ? 2 * s : s;
            end = std::min(end, onset.tick + pickInt(beatSteps, longest));
        }
        const double onsetSeconds =
            timeOf(onset.tick) + std::clamp(timing * gauss(random), -2.5 * timing, 2.5 * timing);
        double endSeconds = timeOf(std::min(end, (lastBar + 1) * s));
        if (!onset.restAfter && chance(staccato)) {
            endSeconds = onsetSeconds + 0.6 * (endSeconds - onsetSeconds);
        }
        const int octave = onset.degree >= 0 ? onset.degree / 7 : -1;
        const int place = ((onset.degree % 7) + 7) % 7;
        song.sung.push_back({onsetSeconds, std::max(0.08, endSeconds - onsetSeconds),
                             tonic + 12 * octave + kScale[mode][place], between(0.6, 1.1)});
    }
    const int firstNoteBar = onsets.front().tick / s;
    const int lastNoteBar = onsets.back().tick / s;
    for (int b = firstNoteBar; b <= lastNoteBar; ++b) {
        song.barStarts.push_back(song.barTimes[std::size_t(b)]);
    }
    song.seconds = song.barTimes.back() + between(0.5, 3.0);

    // A voice of its own.
    Voice& voice = song.voice;
    voice.level = between(2500.0, 12000.0);
    voice.tuning = between(-0.5, 0.5);
    voice.driftPerMinute = between(-0.3, 0.3);
    voice.vibratoDepth = between(0.05, 0.5);
    voice.vibratoRate = between(4.5, 6.5);
    voice.scoop = chance(0.4) ? between(0.3, 1.5) : 0.0;
    voice.glideSeconds = chance(0.3) ? between(0.02, 0.08) : 0.0;
    voice.gapSeconds = between(0.0, 0.06);
    voice.breath = between(0.0, 0.15);
    voice.noise = between(0.0, kind.voiceNoise);
    voice.humLevel = chance(0.2) ? between(0.0, 0.005) : 0.0;
    voice.consonantSeconds = chance(0.3) ? between(0.02, 0.07) : 0.0;
    voice.breathIn = chance(0.3);
    voice.syllableDipDb = chance(0.2) ? between(6.0, 15.0) : 0.0;
    voice.intonationSpread = between(0.0, 0.3);
    voice.seed = seed * 7u + 3u;

    // The folder and the tapper.
    song.clickTiming = pickInt(0, 100);
    song.noiseSetting = kind.noiseSetting >= 0 ? kind.noiseSetting : pickInt(0, 30);
    song.lateness = between(kind.fewestLateMs, kind.mostLateMs) / 1000.0;
    const double jitter = between(0.01, 0.06);
    std::size_t first = std::size_t(firstNoteBar);
    std::size_t last = std::size_t(lastNoteBar);
    if (kind.tapperStartsLate && chance(0.3) && last - first > 10) {
        first += std::size_t(pickInt(1, 3));
    }
    if (kind.tapperStartsLate && chance(0.3) && last - first > 10) {
        last -= std::size_t(pickInt(1, 3));
    }
    last = std::min(last, first + 94);
    for (std::size_t b = first; b <= last; ++b) {
        const double tap =
            song.barTimes[b] + song.lateness + std::clamp(jitter * gauss(random), -0.15, 0.15);
        song.taps.push_back(std::int32_t(std::lround(1000.0 * tap)));
        song.tappedBars.push_back(song.barTimes[b]);
    }
    return song;
}

}  // namespace voxmelo::testing
