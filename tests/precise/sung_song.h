#pragma once

// A small singer for tests and evaluations: a sung melody with known notes, made of a
// harmonic source shaped by vowel formants, with vibrato, scoops, glides, consonant gaps,
// consonants and breaths before the vowels, syllables parted by a dip in loudness, unsure
// intonation, breath and background noise.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace voxmelo::testing {

inline constexpr int kSongRate = 44100;

// One note as the singer means it: a MIDI semitone (A4 = 69), sung from onset for duration.
struct MeantNote {
    double onset = 0.0;
    double duration = 0.0;
    int semitone = 60;
    double loudness = 1.0;  // a share of the voice's level
};

struct Voice {
    double level = 6000.0;        // peak amplitude of the sung voice
    double tuning = 0.0;          // semitones sharp (negative: flat) of equal temperament
    double driftPerMinute = 0.0;  // semitones the tuning moves per minute
    double vibratoDepth = 0.2;    // semitones either side
    double vibratoRate = 5.5;     // Hz
    double scoop = 0.0;           // semitones below the note at its onset
    double scoopSeconds = 0.08;   // time to reach the note from the scoop
    double glideSeconds = 0.0;    // portamento from the previous note when they touch
    double gapSeconds = 0.03;     // silence (a consonant) before each note that touches another
    double breath = 0.05;         // breath noise, about a share of the voice's level
    double noise = 0.0;           // steady background noise, share of full scale
    double humLevel = 0.0;        // 50 Hz mains hum with harmonics, share of full scale
    double humHz = 50.0;          // the mains frequency
    double dcOffset = 0.0;        // added to every sample
    // A consonant this long before each vowel, which starts on the note's onset: a hiss (s)
    // and a hummed nasal (m) at the note's pitch, by turns.
    double consonantSeconds = 0.0;
    bool breathIn = false;  // an audible breath in before every note that follows a rest
    // Notes that touch are parted by a dip of this many dB (a consonant like l or n, voiced all
    // through, over gapSeconds centred on the onset) instead of by silence.
    double syllableDipDb = 0.0;
    double intonationSpread = 0.0;  // each note off its semitone by up to this much, at random
    double fundamental = 1.0;       // weight of the first harmonic (small for a thin low voice)
    std::uint32_t seed = 1;
};

namespace sung_song_detail {

// Formants of a few vowels (Hz): each note gets the next vowel.
inline constexpr std::array<std::array<double, 3>, 5> kVowels = {
    {{730, 1090, 2440}, {270, 2290, 3010}, {570, 840, 2410}, {530, 1840, 2480}, {300, 870, 2240}}};

inline double FormantGain(double hz, const std::array<double, 3>& formants) {
    double gain = 0.05;
    for (std::size_t i = 0; i < formants.size(); ++i) {
        const double width = 80.0 + 0.06 * formants[i];
        const double d = (hz - formants[i]) / width;
        gain += (i == 0 ? 1.0 : 0.6) / (1.0 + d * d);
    }
    return gain;
}

}  // namespace sung_song_detail

// 16-bit mono samples at 44.1 kHz, `seconds` long, of the notes sung by the voice.
inline std::vector<std::int16_t> SingSong(const std::vector<MeantNote>& notes, const Voice& voice,
                                          double seconds) {
    using namespace sung_song_detail;
    const std::size_t total = static_cast<std::size_t>(seconds * kSongRate);
    std::vector<double> out(total, 0.0);
    std::mt19937 random(voice.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);

    double phase = 0.0;  // carried from note to note, so that legato stays smooth
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const MeantNote& note = notes[i];
        const bool afterTouching =
            i > 0 && notes[i - 1].onset + notes[i - 1].duration >= note.onset - 1e-6;
        const bool beforeTouching =
            i + 1 < notes.size() && note.onset + note.duration >= notes[i + 1].onset - 1e-6;
        // A singer parts repeated notes with a consonant even when gliding between others.
        const auto gapTo = [&](std::size_t other) {
            if (voice.syllableDipDb > 0.0) {
                return 0.0;
            }
            return notes[other].semitone == note.semitone ? std::max(voice.gapSeconds, 0.05)
                                                          : voice.gapSeconds;
        };
        const double start = note.onset + (afterTouching ? gapTo(i - 1) / 2 : 0.0);
        const double end = note.onset + note.duration - (beforeTouching ? gapTo(i + 1) / 2 : 0.0) -
                           (beforeTouching ? voice.consonantSeconds : 0.0);
        const double offTune =
            voice.intonationSpread > 0.0
                ? voice.intonationSpread * std::uniform_real_distribution<double>(-1.0, 1.0)(random)
                : 0.0;
        const bool afterRest =
            i == 0 || notes[i - 1].onset + notes[i - 1].duration < note.onset - 0.3;
        if (voice.breathIn && afterRest) {
            // A breath in: a soft, low hiss ending shortly before the note.
            const double breathEnd = start - voice.consonantSeconds - 0.1;
            for (double t = std::max(0.0, breathEnd - 0.3); t < breathEnd; t += 1.0 / kSongRate) {
                const std::size_t n = static_cast<std::size_t>(t * kSongRate);
                if (n < total) {
                    const double shape = std::sin(std::numbers::pi * (breathEnd - t) / 0.3);
                    out[n] += voice.level * 0.03 * shape * gauss(random);
                }
            }
        }
        if (voice.consonantSeconds > 0.0) {
            const double from = std::max(0.0, start - voice.consonantSeconds);
            const double hz = 440.0 * std::exp2((note.semitone + voice.tuning - 69.0) / 12.0);
            double previousWhite = 0.0;
            for (std::size_t n = static_cast<std::size_t>(from * kSongRate);
                 n < std::min(total, static_cast<std::size_t>(start * kSongRate)); ++n) {
                const double t = double(n) / kSongRate;
                if (i % 2 == 0) {
                    // s: a hiss, its lows taken out twice over.
                    const double white = gauss(random);
                    out[n] += voice.level * 0.12 * (white - previousWhite);
                    previousWhite = white;
                } else {
                    // m: the pitch through closed lips, mostly its fundamental, soft.
                    const double phaseM = 2.0 * std::numbers::pi * hz * t;
                    out[n] += voice.level * 0.08 * (std::sin(phaseM) + 0.3 * std::sin(2 * phaseM));
                }
            }
        }
        const double previous = afterTouching ? notes[i - 1].semitone : note.semitone;
        const auto& vowel = kVowels[i % kVowels.size()];
        const double vibratoPhase = std::uniform_real_distribution<double>(0, 6.28)(random);
        double wander = 0.0;
        const std::size_t first = static_cast<std::size_t>(std::max(0.0, start) * kSongRate);
        const std::size_t last = std::min(total, static_cast<std::size_t>(end * kSongRate));
        double breathState = 0.0;
        std::vector<double> weights;
        for (std::size_t n = first; n < last; ++n) {
            const double t = double(n) / kSongRate;
            const double in = t - start;
            const double left = end - t;
            double pitch = note.semitone + offTune + voice.tuning + voice.driftPerMinute * t / 60.0;
            if (voice.glideSeconds > 0.0 && in < voice.glideSeconds) {
                pitch += (previous - note.semitone) * (1.0 - in / voice.glideSeconds);
            } else if (voice.scoop > 0.0 && in < voice.scoopSeconds) {
                pitch -= voice.scoop * (1.0 - in / voice.scoopSeconds);
            }
            // Vibrato grows in after the onset, as a singer's does.
            const double vibratoIn = std::min(1.0, in / 0.25);
            const double vibrato =
                vibratoIn * std::sin(2.0 * std::numbers::pi * voice.vibratoRate * t + vibratoPhase);
            pitch += voice.vibratoDepth * vibrato;
            // The loudness swings with the pitch: 2 dB either way for a semitone of vibrato.
            const double tremolo = std::pow(10.0, 2.0 * voice.vibratoDepth * vibrato / 20.0);
            if (n % 64 == 0) {
                wander = 0.98 * wander + 0.004 * gauss(random);
            }
            pitch += wander;
            const double hz = 440.0 * std::exp2((pitch - 69.0) / 12.0);
            phase += 2.0 * std::numbers::pi * hz / kSongRate;
            if (phase > 2.0 * std::numbers::pi * 64) {
                phase -= 2.0 * std::numbers::pi * 64;
            }
            // The harmonics' weights change slowly: they are recomputed every 64 samples.
            if (n % 64 == 0 || n == first) {
                weights.clear();
                for (int h = 1; h * hz < 8000.0; ++h) {
                    weights.push_back(FormantGain(h * hz, vowel) / std::pow(h, 0.8) *
                                      (h == 1 ? voice.fundamental : 1.0));
                }
            }
            double value = 0.0;
            for (std::size_t h = 0; h < weights.size(); ++h) {
                value += weights[h] * std::sin(double(h + 1) * phase);
            }
            // Notes sung legato, with no gap, flow into each other without a dip.
            const bool legatoIn = afterTouching && gapTo(i - 1) == 0.0;
            const bool legatoOut = beforeTouching && gapTo(i + 1) == 0.0;
            double envelope = tremolo * std::min({1.0, legatoIn ? 1.0 : in / 0.03,
                                                  legatoOut ? 1.0 : left / 0.05});
            if (voice.syllableDipDb > 0.0) {
                // The consonant between touching syllables: a dip centred on the boundary.
                const double half = voice.gapSeconds / 2.0;
                const double toBoundary =
                    std::min(afterTouching ? t - note.onset : 1e9,
                             beforeTouching ? note.onset + note.duration - t : 1e9);
                if (toBoundary < half) {
                    const double c = std::cos(0.5 * std::numbers::pi * toBoundary / half);
                    envelope *= std::pow(10.0, -voice.syllableDipDb * c * c / 20.0);
                }
            }
            // Breath is a hiss: white noise, its lows taken out.
            const double white = gauss(random);
            const double hiss = (white - breathState) * 0.7;
            breathState = white;
            out[n] +=
                voice.level * note.loudness * envelope * (0.35 * value + voice.breath * 0.3 * hiss);
        }
    }
    std::vector<std::int16_t> samples(total);
    for (std::size_t n = 0; n < total; ++n) {
        const double t = double(n) / kSongRate;
        double v = out[n] + voice.dcOffset + voice.noise * 32767.0 * gauss(random) / 3.0;
        if (voice.humLevel > 0.0) {
            for (int h = 1; h <= 5; h += 2) {
                v += voice.humLevel * 32767.0 / h *
                     std::sin(2.0 * std::numbers::pi * voice.humHz * h * t);
            }
        }
        samples[n] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return samples;
}

}  // namespace voxmelo::testing
