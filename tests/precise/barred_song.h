#pragma once

// Sung songs with known bars, for following and finding bars: phrases of bars in 3/4 or 4/4,
// a tempo that may slow down, speed up or breathe from bar to bar, pickups, notes held over bar
// lines and bars of rest. The melody comes as meant and as sung (a little off the beat).

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "sung_song.h"

namespace voxmelo::testing {

struct SongShape {
    int stepsPerBar = 16;
    int bars = 32;
    double startTempo = 1.0;      // times the song's beat rate at its first bar
    double endTempo = 1.0;        // and at its last, in a straight line between
    double rubato = 0.01;         // bar-to-bar tempo wobble, a share of the tempo
    int pickupSteps = 0;          // steps sung before the first full bar
    double phrasePickups = 0.3;   // chance that a phrase starts before its bar
    double heldOverBar = 0.1;     // chance that a bar's last note is held into the next
    double wholeBarRests = 0.15;  // chance of a bar of rest after a phrase
    double timingWobble = 0.02;   // seconds, how far sung onsets stray from the beat
};

struct BarredSong {
    std::vector<MeantNote> notes;   // as meant: on the steps
    std::vector<MeantNote> sung;    // as sung
    std::vector<double> barStarts;  // every bar from the first that holds a note to the last
    std::vector<double> barTimes;   // every bar of the song, and the end of the last
    std::vector<int> noteBars;      // the bar and step of each meant note
    std::vector<int> noteSteps;
    int stepsPerBar = 16;
    double seconds = 0.0;
};

namespace barred_song_detail {

using Pattern = std::vector<int>;  // note lengths in steps; negative: a rest

inline const std::vector<Pattern>& BarPatterns(int stepsPerBar) {
    static const std::vector<Pattern> kFour = {
        {4, 4, 4, 4}, {4, 4, 4, 4}, {8, 4, 4},    {8, 4, 4},       {4, 4, 8},    {8, 8},
        {8, 8},       {6, 2, 4, 4}, {6, 2, 4, 4}, {4, 2, 2, 4, 4}, {2, 2, 4, 8}, {4, 4, 4, 2, 2},
        {6, 2, 8},    {12, 4},      {4, 8, 4},    {2, 2, 2, 2, 8}, {3, 1, 4, 8}, {4, -4, 4, 4}};
    static const std::vector<Pattern> kThree = {{4, 4, 4},    {4, 4, 4}, {8, 4},      {8, 4},
                                                {6, 2, 4},    {6, 2, 4}, {4, 8},      {4, 2, 2, 4},
                                                {2, 2, 4, 4}, {12},      {4, 4, 2, 2}};
    return stepsPerBar == 12 ? kThree : kFour;
}

inline const std::vector<Pattern>& PhraseEnds(int stepsPerBar) {
    static const std::vector<Pattern> kFour = {{8, -8}, {12, -4},  {4, 4, -8},
                                               {16},    {4, 4, 8}, {4, 4, 4, -4}};
    static const std::vector<Pattern> kThree = {{8, -4}, {12}, {4, 4, -4}, {8, -4}};
    return stepsPerBar == 12 ? kThree : kFour;
}

}  // namespace barred_song_detail

// beatsPerMinute: the song's beat rate before its tempo changes.
inline BarredSong ComposeBarredSong(const SongShape& shape, double beatsPerMinute,
                                    std::mt19937& random) {
    using namespace barred_song_detail;
    const int s = shape.stepsPerBar;
    constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    const int tonic = 50 + int(random() % 8);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto chance = [&](double p) { return uniform(random) < p; };
    const auto pick = [&](const std::vector<Pattern>& patterns) {
        return patterns[random() % patterns.size()];
    };

    // Events on the steps of the whole song: start step, length, rest or not.
    struct Event {
        int step;
        int length;
        bool rest;
    };
    std::vector<Event> events;
    int bar = 0;
    if (shape.pickupSteps > 0) {
        events.push_back({0, s - shape.pickupSteps, true});
        for (int at = s - shape.pickupSteps; at < s; at += std::min(4, s - at)) {
            events.push_back({at, std::min(4, s - at), false});
        }
        bar = 1;
    }
    while (bar < shape.bars) {
        const bool last = bar + 1 == shape.bars;
        const bool phraseEnd = last || bar % 4 == 3;
        Pattern pattern = phraseEnd ? pick(PhraseEnds(s)) : pick(BarPatterns(s));
        if (last && pattern.size() == 1) {
            pattern = {s / 2, -s / 2};
        }
        int at = bar * s;
        for (int length : pattern) {
            events.push_back({at, std::abs(length), length < 0 || (length > 2 && chance(0.04))});
            at += std::abs(length);
        }
        ++bar;
        if (phraseEnd && !last && chance(shape.wholeBarRests) && bar + 1 < shape.bars) {
            events.push_back({bar * s, s, true});
            ++bar;
        }
        // The next phrase may start on the last beat of this bar.
        if (phraseEnd && !last && events.back().rest && events.back().length >= 4 &&
            chance(shape.phrasePickups)) {
            events.back().length -= 4;
            events.push_back({bar * s - 4, 4, false});
            if (events[events.size() - 2].length == 0) {
                events.erase(events.end() - 2);
            }
        }
    }
    // Notes held over a bar line swallow the next bar's first note.
    std::vector<Event> merged;
    for (const Event& event : events) {
        if (!merged.empty() && !event.rest && !merged.back().rest && event.step % s == 0 &&
            event.step > 0 && event.length <= s / 2 && chance(shape.heldOverBar)) {
            merged.back().length += event.length;
            continue;
        }
        merged.push_back(event);
    }

    // The bars' lengths: the tempo line, wobbling.
    const int bars = shape.bars;
    BarredSong song;
    song.stepsPerBar = s;
    std::normal_distribution<double> gauss(0.0, 1.0);
    double wobble = 0.0;
    const double leadIn = 0.8 + uniform(random);
    double at = leadIn;
    std::vector<double> barTimes;
    for (int b = 0; b <= bars + 1; ++b) {
        barTimes.push_back(at);
        const double along = bars > 1 ? std::min(1.0, double(b) / (bars - 1)) : 0.0;
        wobble = 0.6 * wobble + 0.8 * shape.rubato * gauss(random);
        const double tempo = (shape.startTempo + (shape.endTempo - shape.startTempo) * along) *
                             (1.0 + std::clamp(wobble, -2.5 * shape.rubato, 2.5 * shape.rubato));
        at += (s / 4) * 60.0 / (beatsPerMinute * tempo);
    }
    const auto timeOf = [&](int step) {
        const int b = step / s;
        return barTimes[std::size_t(b)] +
               (barTimes[std::size_t(b) + 1] - barTimes[std::size_t(b)]) * (step % s) / s;
    };

    int degree = 7;
    int lastNoteBar = 0;
    for (const Event& event : merged) {
        if (event.rest) {
            continue;
        }
        degree = std::clamp(degree + int(random() % 5) - 2, 0, 13);
        const int semitone = tonic + 12 * (degree / 7) + kMajor[degree % 7];
        const double onset = timeOf(event.step);
        const double loudness = event.step % s == 0 ? 1.0 : 0.85;
        song.notes.push_back(
            {onset, timeOf(event.step + event.length) - onset, semitone, loudness});
        song.noteBars.push_back(event.step / s);
        song.noteSteps.push_back(event.step % s);
        lastNoteBar = event.step / s;
    }
    const int firstNoteBar = song.noteBars.empty() ? 0 : song.noteBars.front();
    for (int b = firstNoteBar; b <= lastNoteBar; ++b) {
        song.barStarts.push_back(barTimes[std::size_t(b)]);
    }
    song.seconds = barTimes[std::size_t(lastNoteBar) + 1] + 1.5;
    song.barTimes = barTimes;
    std::normal_distribution<double> timing(0.0, shape.timingWobble);
    std::uniform_real_distribution<double> loud(0.7, 1.2);
    for (MeantNote note : song.notes) {
        const double shift =
            std::clamp(timing(random), -2.0 * shape.timingWobble, 2.0 * shape.timingWobble);
        note.onset += shift;
        note.duration -= shift;
        note.loudness *= loud(random);
        song.sung.push_back(note);
    }
    return song;
}

}  // namespace voxmelo::testing
