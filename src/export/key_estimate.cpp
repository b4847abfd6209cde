#include "export/key_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace voxmelo {

namespace {

// Krumhansl and Kessler's probe-tone ratings from the tonic up (1982).
constexpr std::array<double, 12> kMajorProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kMinorProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
// Correlations this close to the best are a tie (the relative major and minor often are).
constexpr double kTieMargin = 0.03;

double Correlation(const std::array<double, 12>& a, const std::array<double, 12>& b) {
    const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / 12;
    const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / 12;
    double product = 0, squaresA = 0, squaresB = 0;
    for (int i = 0; i < 12; ++i) {
        product += (a[i] - meanA) * (b[i] - meanB);
        squaresA += (a[i] - meanA) * (a[i] - meanA);
        squaresB += (b[i] - meanB) * (b[i] - meanB);
    }
    return squaresA > 0 && squaresB > 0 ? product / std::sqrt(squaresA * squaresB) : 0.0;
}

int PitchClass(int key) {
    return ((key % 12) + 12) % 12;
}

}  // namespace

KeySignature KeyOf(int tonic, bool minor) {
    // The major key of the same signature, and its place on the circle of fifths.
    const int major = minor ? PitchClass(tonic + 3) : PitchClass(tonic);
    int fifths = PitchClass(7 * major);  // 0 to 11 sharps
    if (fifths >= 6) {
        fifths -= 12;
    }
    return {fifths, minor, PitchClass(tonic)};
}

KeySignature EstimateKey(const std::vector<Note>& notes) {
    if (notes.empty()) {
        return KeyOf(0, false);
    }
    std::array<double, 12> weights{};
    for (const Note& note : notes) {
        weights[PitchClass(note.key)] += note.steps;
    }
    struct Candidate {
        double correlation;
        int tonic;
        bool minor;
    };
    std::vector<Candidate> keys;
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (bool minor : {false, true}) {
            const auto& profile = minor ? kMinorProfile : kMajorProfile;
            std::array<double, 12> rotated{};
            for (int i = 0; i < 12; ++i) {
                rotated[PitchClass(tonic + i)] = profile[i];
            }
            keys.push_back({Correlation(weights, rotated), tonic, minor});
        }
    }
    // The signatures under which the fewest sung steps need an accidental; only their keys
    // compete on the profiles.
    std::array<double, 15> covered{};  // by fifths + 7
    for (int fifths = -7; fifths <= 7; ++fifths) {
        for (int place = fifths - 1; place <= fifths + 5; ++place) {
            covered[fifths + 7] += weights[PitchClass(7 * place)];
        }
    }
    const double most = *std::max_element(covered.begin(), covered.end());
    std::erase_if(keys, [&](const Candidate& key) {
        return covered[KeyOf(key.tonic, key.minor).fifths + 7] < most;
    });
    Candidate best = keys.front();
    for (const Candidate& key : keys) {
        if (key.correlation > best.correlation) {
            best = key;
        }
    }
    const int last = PitchClass(notes.back().key);
    const Candidate leader = best;
    for (const Candidate& key : keys) {
        if (key.tonic == last && key.correlation >= leader.correlation - kTieMargin &&
            (best.tonic != last || key.correlation > best.correlation)) {
            best = key;
        }
    }
    return KeyOf(best.tonic, best.minor);
}

SpelledPitch SpellPitch(int key, const KeySignature& signature) {
    // Places on the line of fifths: 0 is C, 1 G, -1 F, 6 F sharp, -2 B flat. The key's own
    // notes lie from fifths - 1 to fifths + 5; the twelve places around them hold one spelling
    // of every pitch class, a minor key's one place further sharp for its leading note.
    const int lowest = signature.fifths - (signature.minor ? 3 : 4);
    int place = lowest + PitchClass(7 * PitchClass(key) - lowest);
    if (place < -8) {
        place += 12;
    } else if (place > 12) {
        place -= 12;
    }
    static constexpr char kLetters[] = "FCGDAEB";
    static constexpr int kNaturals[] = {5, 0, 7, 2, 9, 4, 11};
    const int letter = ((place + 1) % 7 + 7) % 7;
    const int alter = static_cast<int>(std::floor((place + 1) / 7.0));
    const int octave = (key - kNaturals[letter] - alter) / 12 - 1;
    return {kLetters[letter], alter, octave};
}

}  // namespace voxmelo
