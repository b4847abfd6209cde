#include "analysis/precise/note_segmenter.h"

#include <algorithm>
#include <cmath>

#include "analysis/precise/pitch_candidates.h"

namespace voxmelo::precise {

namespace {

// Half the pitch-following window: 190 ms in all, about one slow vibrato cycle.
constexpr std::size_t kHalfWindow = 9;
// A pitch must leave its semitone by this much more than half a semitone to change note.
constexpr double kHysteresis = 0.15;
constexpr std::size_t kMinNoteFrames = 8;
// A piece the pitch glides through, by at least kGlideSemitones and at least kGlideRate
// semitones a second, must be this long to be a note; a slower slide is a note of its own.
constexpr std::size_t kMinGlideFrames = 16;
constexpr double kGlideSemitones = 0.5;
constexpr double kGlideRate = 8.0;
constexpr std::size_t kMinLoneNoteFrames = 6;
// A loudness dip splits a note when both sides rise this much above it within kDipReach.
constexpr float kDipDb = 4.0f;
constexpr std::ptrdiff_t kDipReach = 15;
// ... and it lies this far below the note's median loudness.
constexpr float kDipBelowUsualDb = 4.0f;

// Where a note starts after silence or a dip, it is heard to begin where its loudness has
// risen to within kRiseDb of the level its vowel reaches in its first kVowelFrames: a
// consonant or a hum before the vowel is part of the note but not its beginning, and the pitch
// of a soft start shows a little after the sound. The onset moves at most kOnsetBack frames
// earlier and kOnsetForward frames later than the pitch began, and never past a third of the
// note.
constexpr float kRiseDb = 8.0f;
constexpr std::size_t kVowelFrames = 15;
constexpr std::size_t kOnsetBack = 4;
constexpr std::size_t kOnsetForward = 12;
// ... and where its sound is as bright as the vowel's, within kDullerDb: a hummed consonant
// can be nearly as loud as the vowel, but holds only the fundamental.
constexpr float kDullerDb = 9.0f;
// A rise within this many frames is the vowel's own attack.
constexpr std::size_t kAttackFrames = 3;

struct Piece {
    std::size_t first;
    std::size_t end;
    int semitone;
    std::size_t length() const { return end - first; }
};

float MedianOf(std::vector<float>& values) {
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Voiced runs, short gaps bridged; the bridged frames get the pitch before them.
std::vector<std::pair<std::size_t, std::size_t>> VoicedRuns(std::vector<float>& midi) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::size_t count = midi.size();
    for (std::size_t t = 0; t < count;) {
        if (midi[t] == kUnvoiced) {
            ++t;
            continue;
        }
        std::size_t end = t + 1;
        for (;;) {
            while (end < count && midi[end] != kUnvoiced) {
                ++end;
            }
            std::size_t resume = end;
            while (resume < count && midi[resume] == kUnvoiced && resume - end < kBridgeFrames) {
                ++resume;
            }
            if (end == count || resume == count || midi[resume] == kUnvoiced ||
                std::abs(midi[resume] - midi[end - 1]) > kBridgeStep) {
                break;
            }
            std::fill(midi.begin() + std::ptrdiff_t(end), midi.begin() + std::ptrdiff_t(resume),
                      midi[end - 1]);
            end = resume;
        }
        runs.emplace_back(t, end);
        t = end;
    }
    return runs;
}

// Pieces of one run at the semitones its smoothed, tuned pitch settles on.
std::vector<Piece> SemitonePieces(const std::vector<float>& tuned, std::size_t first,
                                  std::size_t end) {
    // A running median: it keeps a step or a glide as steep as sung, and a vibrato cycle
    // around its centre.
    std::vector<double> smooth(end - first);
    std::vector<float> window;
    for (std::size_t t = first; t < end; ++t) {
        const std::size_t lo = t >= first + kHalfWindow ? t - kHalfWindow : first;
        const std::size_t hi = std::min(end, t + kHalfWindow + 1);
        window.assign(tuned.begin() + std::ptrdiff_t(lo), tuned.begin() + std::ptrdiff_t(hi));
        smooth[t - first] = MedianOf(window);
    }
    std::vector<Piece> pieces;
    int current = int(std::lround(smooth[0]));
    std::size_t start = first;
    for (std::size_t t = first; t < end; ++t) {
        const double s = smooth[t - first];
        if (std::abs(s - current) <= 0.5 + kHysteresis) {
            continue;
        }
        const int next = int(std::lround(s));
        // The change happened where the pitch passed midway between the two semitones.
        std::size_t at = t;
        while (at > start + 1 && std::abs(smooth[at - 1 - first] - next) <
                                     std::abs(smooth[at - 1 - first] - current)) {
            --at;
        }
        pieces.push_back({start, at, current});
        start = at;
        current = next;
    }
    pieces.push_back({start, end, current});
    return pieces;
}

// Whether the pitch moves through the piece, as in a glide or a scoop, rather than staying.
bool Gliding(const std::vector<float>& tuned, const Piece& piece) {
    const std::size_t third = piece.length() / 3;
    if (third == 0) {
        return true;
    }
    double head = 0.0;
    double tail = 0.0;
    for (std::size_t k = 0; k < third; ++k) {
        head += tuned[piece.first + k];
        tail += tuned[piece.end - 1 - k];
    }
    const double motion = std::abs(tail - head) / double(third);
    const double seconds = double(piece.length() - third) * kFrameSeconds;
    return motion >= kGlideSemitones && motion >= kGlideRate * seconds;
}

// Whether the pitch moves through the piece in the direction of the next one.
bool GlidesTowards(const std::vector<float>& tuned, const Piece& piece, const Piece& next) {
    const double motion = tuned[piece.end - 1] - tuned[piece.first];
    return (next.semitone - piece.semitone) * motion > 0.0;
}

// Short pieces join the neighbour nearest in pitch, until every piece is long enough; a piece
// the pitch only passes through must be longer to stay.
void MergeShortPieces(const std::vector<float>& tuned, std::vector<Piece>& pieces) {
    for (;;) {
        for (std::size_t i = 0; i + 1 < pieces.size();) {
            if (pieces[i].semitone == pieces[i + 1].semitone) {
                pieces[i].end = pieces[i + 1].end;
                pieces.erase(pieces.begin() + std::ptrdiff_t(i) + 1);
            } else {
                ++i;
            }
        }
        if (pieces.size() < 2) {
            return;
        }
        std::size_t shortest = pieces.size();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::size_t needed = Gliding(tuned, pieces[i]) ? kMinGlideFrames : kMinNoteFrames;
            if (pieces[i].length() < needed &&
                (shortest == pieces.size() || pieces[i].length() < pieces[shortest].length())) {
                shortest = i;
            }
        }
        if (shortest == pieces.size()) {
            return;
        }
        const Piece& p = pieces[shortest];
        std::size_t into;
        if (shortest == 0) {
            into = 1;
        } else if (shortest + 1 == pieces.size()) {
            into = shortest - 1;
        } else if (Gliding(tuned, p) && GlidesTowards(tuned, p, pieces[shortest + 1])) {
            // A glide belongs to the note it leads to: that note begins where the glide does.
            into = shortest + 1;
        } else {
            const Piece& before = pieces[shortest - 1];
            const Piece& after = pieces[shortest + 1];
            const int toBefore = std::abs(before.semitone - p.semitone);
            const int toAfter = std::abs(after.semitone - p.semitone);
            into = toBefore < toAfter || (toBefore == toAfter && before.length() >= after.length())
                       ? shortest - 1
                       : shortest + 1;
        }
        if (into < shortest) {
            pieces[into].end = p.end;
        } else {
            pieces[into].first = p.first;
        }
        pieces.erase(pieces.begin() + std::ptrdiff_t(shortest));
    }
}

// Splits a piece where its loudness dips between two louder parts.
void SplitAtDips(const std::vector<float>& loudness, const Piece& piece, std::vector<Piece>& out) {
    // A tremolo swings around the note's usual loudness; a consonant falls well below it.
    std::vector<float> levels(loudness.begin() + std::ptrdiff_t(piece.first),
                              loudness.begin() + std::ptrdiff_t(piece.end));
    const float usual = MedianOf(levels);
    std::size_t start = piece.first;
    for (std::size_t t = piece.first + kMinNoteFrames; t + kMinNoteFrames <= piece.end; ++t) {
        if (t < start + kMinNoteFrames) {
            continue;
        }
        const float here = loudness[t];
        if (here > loudness[t - 1] || here > loudness[t + 1] || usual - here < kDipBelowUsualDb) {
            continue;
        }
        const std::size_t lo = std::size_t(
            std::max<std::ptrdiff_t>(std::ptrdiff_t(start), std::ptrdiff_t(t) - kDipReach));
        const std::size_t hi = std::min(piece.end, t + std::size_t(kDipReach) + 1);
        const float before = *std::max_element(loudness.begin() + std::ptrdiff_t(lo),
                                               loudness.begin() + std::ptrdiff_t(t));
        const float after = *std::max_element(loudness.begin() + std::ptrdiff_t(t) + 1,
                                              loudness.begin() + std::ptrdiff_t(hi));
        if (before - here >= kDipDb && after - here >= kDipDb) {
            out.push_back({start, t, piece.semitone});
            start = t;
        }
    }
    out.push_back({start, piece.end, piece.semitone});
}

std::size_t HeardOnset(const PitchTrack& track, std::size_t first, std::size_t end,
                       std::size_t earliest) {
    const std::vector<float>& loudness = track.loudnessDb;
    const std::size_t reach = std::min(end, first + kVowelFrames);
    const auto loudest = std::max_element(loudness.begin() + std::ptrdiff_t(first),
                                          loudness.begin() + std::ptrdiff_t(reach));
    const float heard = *loudest - kRiseDb;
    const float bright =
        track.brightnessDb.empty()
            ? 0.0f
            : track.brightnessDb[std::size_t(loudest - loudness.begin())] - kDullerDb;
    const auto vowelAt = [&](std::size_t t) {
        return loudness[t] >= heard &&
               (track.brightnessDb.empty() || track.brightnessDb[t] >= bright);
    };
    std::size_t at = first;
    if (vowelAt(at)) {
        while (at > earliest && first - at < kOnsetBack && vowelAt(at - 1)) {
            --at;
        }
        return at;
    }
    const std::size_t latest = std::min(first + kOnsetForward, first + (end - first) / 3);
    while (at < latest && !vowelAt(at)) {
        ++at;
    }
    // A quick rise is the vowel's own attack, heard from its start; only a softer stretch that
    // lasts, as a consonant does, comes before the note is heard.
    return at - first <= kAttackFrames || at == latest ? first : at;
}

}  // namespace

void SegmentRun(const PitchTrack& track, const std::vector<float>& midi,
                const std::vector<float>& tuned, const std::vector<float>& loudness,
                const Tuning& tuning, std::size_t first, std::size_t end,
                std::vector<SungNote>& notes) {
    if (end - first < kMinLoneNoteFrames) {
        return;
    }
    std::vector<Piece> pieces = SemitonePieces(tuned, first, end);
    MergeShortPieces(tuned, pieces);
    std::vector<Piece> split;
    for (const Piece& piece : pieces) {
        SplitAtDips(loudness, piece, split);
    }
    std::size_t earliest = first > 0 ? first - 1 : 0;
    for (std::size_t i = 0; i < split.size(); ++i) {
        Piece piece = split[i];
        // After silence or a dip parting syllables the onset may move either way; after a
        // change of pitch only later, past a consonant sung at the new pitch.
        const bool anew = i == 0 || split[i - 1].semitone == piece.semitone;
        piece.first = HeardOnset(track, piece.first, piece.end, anew ? earliest : piece.first);
        earliest = piece.end;
        // The pitch as sung: the median of the note's middle, away from scoops and tails.
        const std::size_t trim = piece.length() / 5;
        std::vector<float> middle(midi.begin() + std::ptrdiff_t(piece.first + trim),
                                  midi.begin() + std::ptrdiff_t(piece.end - trim));
        SungNote note;
        note.firstFrame = piece.first;
        note.endFrame = piece.end;
        note.midi = MedianOf(middle);
        note.semitone = int(std::lround(note.midi - tuning.At((piece.first + piece.end) / 2)));
        notes.push_back(note);
    }
}

std::vector<float> SmoothedLoudness(const std::vector<float>& loudnessDb) {
    std::vector<float> loudness(loudnessDb.size());
    for (std::size_t t = 0; t < loudness.size(); ++t) {
        const std::size_t lo = t > 0 ? t - 1 : t;
        const std::size_t hi = std::min(loudness.size() - 1, t + 1);
        loudness[t] = (loudnessDb[lo] + loudnessDb[t] + loudnessDb[hi]) / 3.0f;
    }
    return loudness;
}

std::vector<SungNote> SegmentNotes(const PitchTrack& track, const Tuning& tuning) {
    std::vector<float> midi = track.midi;
    const auto runs = VoicedRuns(midi);
    std::vector<float> tuned(midi.size());
    for (std::size_t t = 0; t < midi.size(); ++t) {
        tuned[t] = midi[t] - tuning.At(t);
    }
    const std::vector<float> loudness = SmoothedLoudness(track.loudnessDb);
    std::vector<SungNote> notes;
    for (const auto& [first, end] : runs) {
        SegmentRun(track, midi, tuned, loudness, tuning, first, end, notes);
    }
    return notes;
}

}  // namespace voxmelo::precise
