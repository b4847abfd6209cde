// The key signature of a melody and the spelling of its pitches, and the note values a score
// writes a length with.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "export/key_estimate.h"
#include "export/score_layout.h"

namespace voxmelo {
namespace {

// A melody as (MIDI key, sixteenths) pairs, placed one after another on bars of 16 steps.
std::vector<Note> Melody(const std::vector<std::pair<int, int>>& tones, int transpose = 0) {
    // Converts a running position in sixteenths into the first two fields as at / 16 and at % 16.
    // For example, after lengths 4, 4 and 12, the fourth tone at 20 gets 1 and 4.
    std::vector<Note> notes;
    int at = 0;
    for (const auto& [key, steps] : tones) {
        notes.push_back({at / 16, at % 16, steps, key + transpose});
        at += steps;
    }
    return notes;
}

TEST(KeySignature, EveryTonicAndModeHasTheUsualSignature) {
    struct Case {
        int tonic;
        bool minor;
        int fifths;
    };
    // Tonics count semitones up from C. Each major tonic a fifth higher gains a sharp, and the key
    // on tonic 6 is written with six flats. Each minor key shares its relative major's count, for
    // example A minor (9) has 0, like C major.
    const Case cases[] = {{0, false, 0},  {7, false, 1},  {2, false, 2},   {9, false, 3},
                          {4, false, 4},  {11, false, 5}, {6, false, -6},  {1, false, -5},
                          {8, false, -4}, {3, false, -3}, {10, false, -2}, {5, false, -1},
                          {9, true, 0},   {4, true, 1},   {11, true, 2},   {6, true, 3},
                          {1, true, 4},   {8, true, 5},   {3, true, -6},   {10, true, -5},
                          {5, true, -4},  {0, true, -3},  {7, true, -2},   {2, true, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyOf(c.tonic, c.minor).fifths, c.fifths) << c.tonic << (c.minor ? "m" : "");
    }
}

TEST(KeySignature, PitchesAreSpelledInTheKey) {
    struct Case {
        const char* name;
        KeySignature key;
        int midi;
        SpelledPitch spelled;
    };
    // Octaves are numbered so that MIDI 60 starts octave 4: 73 is C sharp in octave 5, and 36 is C
    // in octave 2.
    const Case cases[] = {
        {"F sharp in D major", KeyOf(2, false), 66, {'F', 1, 4}},
        {"C sharp in D major", KeyOf(2, false), 73, {'C', 1, 5}},
        {"G flat in D flat major", KeyOf(1, false), 66, {'G', -1, 4}},
        {"D flat in D flat major", KeyOf(1, false), 61, {'D', -1, 4}},
        {"A natural in D flat major, no double flat", KeyOf(1, false), 69, {'A', 0, 4}},
        {"G sharp, the leading note of A minor", KeyOf(9, true), 68, {'G', 1, 4}},
        {"C sharp, the leading note of D minor", KeyOf(2, true), 61, {'C', 1, 4}},
        {"B natural, the leading note of C minor", KeyOf(0, true), 59, {'B', 0, 3}},
        {"E flat in C minor", KeyOf(0, true), 63, {'E', -1, 4}},
        {"B flat in C major", KeyOf(0, false), 70, {'B', -1, 4}},
        {"F sharp in C major", KeyOf(0, false), 66, {'F', 1, 4}},
        {"C flat in G flat major, an octave below its letter", KeyOf(6, false), 59, {'C', -1, 4}},
        {"E sharp, the leading note of F sharp minor", KeyOf(6, true), 65, {'E', 1, 4}},
        {"the lowest key the music data holds", KeyOf(0, false), 36, {'C', 0, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpellPitch(c.midi, c.key), c.spelled) << c.name;
    }
}

// Melodies whose keys are known, written down from memory of the tunes (not made by the
// estimator's rule); each is tried in all twelve transpositions. A key counts as right when it
// is the melody's or its relative major or minor.
struct KnownMelody {
    // A tonic as a semitone count above C, its mode, and its tones as (MIDI key, sixteenths) pairs
    // for Melody.
    const char* name;
    int tonic;
    bool minor;
    std::vector<std::pair<int, int>> tones;
};

std::vector<KnownMelody> KnownMelodies() {
    // Note values in sixteenths: a quarter is 4, a half 8, an eighth 2, a dotted quarter 6 and a
    // dotted half 12. So dh + q is a whole 16-step bar.
    constexpr int q = 4, h = 8, e = 2, dq = 6, dh = 12;
    return {
        {"Twinkle, twinkle (C major)",
         0,
         false,
         {{60, q},
          {60, q},
          {67, q},
          {67, q},
          {69, q},
          {69, q},
          {67, h},
          {65, q},
          {65, q},
          {64, q},
          {64, q},
          {62, q},
          {62, q},
          {60, h}}},
        {"Ode to joy (D major)", 2, false, {{66, q}, {66, q}, {67, q},  {69, q}, {69, q},
                                            {67, q}, {66, q}, {64, q},  {62, q}, {62, q},
                                            {64, q}, {66, q}, {66, dq}, {64, e}, {64, h},
                                            {66, q}, {66, q}, {67, q},  {69, q}, {69, q},
                                            {67, q}, {66, q}, {64, q},  {62, q}, {62, q},
                                            {64, q}, {66, q}, {64, dq}, {62, e}, {62, h}}},
        {"Happy birthday (C major)", 0, false, {{67, 3}, {67, 1}, {69, q}, {67, q}, {72, q},
                                                {71, h}, {67, 3}, {67, 1}, {69, q}, {67, q},
                                                {74, q}, {72, h}, {67, 3}, {67, 1}, {79, q},
                                                {76, q}, {72, q}, {71, q}, {69, q}, {77, 3},
                                                {77, 1}, {76, q}, {72, q}, {74, q}, {72, h}}},
        {"Frere Jacques (F major)", 5, false, {{65, q}, {67, q}, {69, q}, {65, q}, {65, q}, {67, q},
                                               {69, q}, {65, q}, {69, q}, {70, q}, {72, h}, {69, q},
                                               {70, q}, {72, h}, {72, e}, {74, e}, {72, e}, {70, e},
                                               {69, q}, {65, q}, {65, q}, {60, q}, {65, h}}},
        {"Greensleeves (A minor)",
         9,
         true,
         {{57, q},  {60, h},  {62, q}, {64, dq}, {65, e}, {64, q},  {62, h},  {59, q},
          {55, dq}, {57, e},  {59, q}, {60, h},  {57, q}, {57, dq}, {56, e},  {57, q},
          {59, h},  {56, q},  {52, h}, {57, q},  {60, h}, {62, q},  {64, dq}, {65, e},
          {64, q},  {62, h},  {59, q}, {55, dq}, {57, e}, {59, q},  {60, dq}, {59, e},
          {57, q},  {56, dq}, {54, e}, {56, q},  {57, dh}}},
        {"God rest ye merry (E minor)",
         4,
         true,
         {{64, q},  {64, q}, {71, q}, {71, q}, {69, q},  {67, q}, {66, q}, {64, q}, {62, q},
          {64, q},  {66, q}, {67, q}, {69, q}, {71, dh}, {64, q}, {64, q}, {71, q}, {71, q},
          {69, q},  {67, q}, {66, q}, {64, q}, {62, q},  {64, q}, {66, q}, {67, q}, {69, q},
          {71, dh}, {71, q}, {72, q}, {69, q}, {71, q},  {72, q}, {74, q}, {76, q}, {71, q},
          {69, q},  {67, q}, {64, q}, {66, q}, {67, q},  {69, h}, {67, q}, {69, q}, {71, h},
          {72, q},  {71, q}, {69, q}, {67, q}, {66, q},  {64, dh}}},
        {"Minuet in G (G major)",
         7,
         false,
         {{74, q}, {67, e}, {69, e},  {71, e}, {72, e}, {74, q}, {67, q}, {67, q}, {76, q}, {72, e},
          {74, e}, {76, e}, {78, e},  {79, q}, {67, q}, {67, q}, {72, q}, {74, e}, {72, e}, {71, e},
          {69, e}, {71, q}, {72, e},  {71, e}, {69, e}, {67, e}, {66, q}, {67, e}, {69, e}, {71, e},
          {67, e}, {71, q}, {69, dh}, {74, q}, {67, e}, {69, e}, {71, e}, {72, e}, {74, q}, {67, q},
          {67, q}, {76, q}, {72, e},  {74, e}, {76, e}, {78, e}, {79, q}, {67, q}, {67, q}, {72, q},
          {74, e}, {72, e}, {71, e},  {69, e}, {71, q}, {72, e}, {71, e}, {69, e}, {67, e}, {69, q},
          {71, e}, {69, e}, {67, e},  {66, e}, {67, dh}}},
        {"Amazing grace (G major)",
         7,
         false,
         {{62, q}, {67, h}, {71, e}, {67, e}, {71, h}, {69, q}, {67, h},  {64, q}, {62, h},
          {62, q}, {67, h}, {71, e}, {67, e}, {71, h}, {69, q}, {74, dh}, {74, h}, {71, q},
          {74, h}, {71, e}, {67, e}, {71, h}, {69, q}, {67, h}, {64, q},  {62, h}, {62, q},
          {67, h}, {71, e}, {67, e}, {71, h}, {69, q}, {67, dh}}},
        // Dorian tunes take the signature of their notes: D dorian's is C major's (A minor's).
        {"Drunken sailor (D dorian)",
         9,
         true,
         {{69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {62, q}, {65, q},
          {69, q}, {67, e}, {67, e}, {67, e}, {67, e}, {67, e}, {67, e}, {67, e}, {67, e}, {60, q},
          {64, q}, {67, q}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e}, {69, e},
          {72, q}, {74, q}, {72, e}, {69, e}, {67, q}, {64, q}, {62, h}, {62, h}}},
        {"When the saints (C major)",
         0,
         false,
         {{60, q},      {64, q},      {65, q}, {67, dh + q}, {60, q},     {64, q},  {65, q},
          {67, dh + q}, {60, q},      {64, q}, {65, q},      {67, h},     {64, h},  {60, h},
          {64, h},      {62, dh + q}, {64, q}, {64, q},      {62, q},     {60, dh}, {60, q},
          {64, h},      {67, q},      {67, q}, {67, q},      {65, dh},    {64, q},  {65, q},
          {67, h},      {64, h},      {60, h}, {62, h},      {60, dh + q}}},
        {"Swan lake theme (B minor)",
         11,
         true,
         {{66, dh + q}, {59, e},      {61, e},  {62, e}, {64, e}, {66, dq}, {62, e},
          {66, dq},     {62, e},      {66, dq}, {59, e}, {62, e}, {59, e},  {55, e},
          {62, e},      {59, dh + q}, {64, dq}, {62, e}, {61, e}, {59, e},  {66, dh + q}}},
        {"Fur Elise (A minor)", 9, true, {{76, e}, {75, e}, {76, e}, {75, e}, {76, e}, {71, e},
                                          {74, e}, {72, e}, {69, q}, {60, e}, {64, e}, {69, e},
                                          {71, q}, {64, e}, {68, e}, {71, e}, {72, q}, {64, e},
                                          {76, e}, {75, e}, {76, e}, {75, e}, {76, e}, {71, e},
                                          {74, e}, {72, e}, {69, q}, {60, e}, {64, e}, {69, e},
                                          {71, q}, {64, e}, {72, e}, {71, e}, {69, h}}},
        {"Auld lang syne (F major)", 5, false, {{60, q},  {65, dq}, {65, e}, {65, q}, {69, q},
                                                {67, dq}, {65, e},  {67, q}, {69, e}, {67, e},
                                                {65, dq}, {65, e},  {69, q}, {72, q}, {74, dh},
                                                {74, q},  {72, dq}, {69, e}, {69, q}, {65, q},
                                                {67, dq}, {65, e},  {67, q}, {69, e}, {67, e},
                                                {65, dq}, {62, e},  {62, q}, {60, q}, {65, dh}}},
        {"House of the rising sun (A minor)",
         9,
         true,
         {{57, q}, {60, q}, {62, q}, {64, h},  {64, q}, {62, q}, {60, q}, {57, h}, {57, q}, {60, q},
          {64, q}, {67, h}, {64, q}, {64, dh}, {64, q}, {67, q}, {69, h}, {67, q}, {64, q}, {62, q},
          {60, h}, {57, q}, {60, q}, {64, q},  {64, h}, {62, q}, {60, q}, {59, q}, {57, dh}}},
        {"Scarborough fair (D dorian)", 9, true, {{62, h}, {62, q},  {69, h},  {69, q}, {64, dq},
                                                  {65, e}, {64, q},  {62, dh}, {69, q}, {72, h},
                                                  {74, q}, {72, h},  {69, q},  {71, q}, {67, q},
                                                  {69, q}, {69, dh}, {74, h},  {74, q}, {74, h},
                                                  {72, q}, {69, h},  {69, q},  {67, q}, {65, q},
                                                  {64, q}, {62, q},  {60, h},  {62, dh}}},
        {"Yankee doodle (G major)", 7, false, {{67, q}, {67, q}, {69, q}, {71, q}, {67, q}, {71, q},
                                               {69, h}, {67, q}, {67, q}, {69, q}, {71, q}, {67, h},
                                               {66, h}, {67, q}, {67, q}, {69, q}, {71, q}, {72, q},
                                               {71, q}, {69, q}, {67, q}, {66, q}, {62, q}, {64, q},
                                               {66, q}, {67, h}, {67, h}}},
        {"Brahms' lullaby (E flat major)",
         3,
         false,
         {{67, e},  {67, e}, {70, dq}, {67, e}, {67, q}, {70, h}, {67, e}, {70, e}, {75, q},
          {74, dq}, {72, e}, {72, q},  {70, q}, {65, e}, {67, e}, {68, q}, {65, q}, {65, e},
          {67, e},  {68, h}, {65, e},  {68, e}, {74, e}, {72, e}, {70, q}, {74, q}, {75, h}}},
        {"Joshua fit the battle (D minor)",
         2,
         true,
         {{62, q}, {64, e}, {65, q}, {65, e}, {67, q}, {69, q}, {69, h}, {67, q}, {67, q},
          {69, h}, {62, q}, {64, e}, {65, q}, {65, e}, {67, q}, {69, q}, {65, q}, {64, q},
          {62, h}, {62, q}, {64, e}, {65, q}, {65, e}, {67, q}, {69, q}, {69, h}, {67, q},
          {67, q}, {69, h}, {69, q}, {69, q}, {65, q}, {64, q}, {62, dh}}},
    };
}

// A measurement as much as a test: it prints the share of keys that are right.
TEST(KeySignature, KnownMelodiesGetTheirKeys) {
    // Eighteen melodies in twelve transpositions each make 216 tries.
    int right = 0;
    int tried = 0;
    for (const KnownMelody& melody : KnownMelodies()) {
        int melodyRight = 0;
        // The shifts run from -6 to 5 semitones, twelve distinct tonics. melody.tonic + transpose
        // may fall outside 0 to 11, for example -6 for C moved down six.
        for (int transpose = -6; transpose < 6; ++transpose) {
            const KeySignature want = KeyOf(melody.tonic + transpose, melody.minor);
            const KeySignature got = EstimateKey(Melody(melody.tones, transpose));
            // The relative major or minor has the same signature.
            melodyRight += got.fifths == want.fifths;
            // Each try counts once, whether it is right or wrong, so tried ends at 216.
            ++tried;
        }
        right += melodyRight;
        // Only melodies with a miss are printed, with the estimate for their untransposed form to
        // show which way it went wrong.
        if (melodyRight != 12) {
            const KeySignature got = EstimateKey(Melody(melody.tones));
            std::printf("%s: %d of 12 transpositions right; estimated %d fifths %s\n", melody.name,
                        melodyRight, got.fifths, got.minor ? "minor" : "major");
        }
    }
    std::printf("key signatures right: %d of %d (%.0f %%)\n", right, tried, 100.0 * right / tried);
    // With integer division, 216 * 9 / 10 is 194, so at most 22 of the 216 tries may miss.
    EXPECT_GE(right, tried * 9 / 10);
}

TEST(ScoreLayout, LengthsAreWrittenAsValuesAScoreShows) {
    struct Case {
        const char* name;
        int position;
        int steps;
        int stepsPerBar;
        std::vector<int> values;
    };
    // Lengths are split at beat and half-bar lines. From step 1, seven steps become 3 to reach the
    // beat at step 4, then 4. In a 12-step bar, seven steps from step 2 become 2, 4 and the
    // remaining 1.
    const Case cases[] = {
        {"a whole bar", 0, 16, 16, {16}},
        {"a dotted half from the first beat", 0, 12, 16, {12}},
        {"a dotted quarter from the first beat", 0, 6, 16, {6}},
        {"five sixteenths: a quarter tied to a sixteenth", 0, 5, 16, {4, 1}},
        {"a half on the second beat shows the middle of the bar", 4, 8, 16, {4, 4}},
        {"a half on the third beat", 8, 8, 16, {8}},
        {"off the beat, to the next beat first", 2, 4, 16, {2, 2}},
        {"from the second sixteenth, a dotted eighth then the rest", 1, 7, 16, {3, 4}},
        {"3/4: a dotted half is the bar", 0, 12, 12, {12}},
        {"3/4: a half on the second beat", 4, 8, 12, {8}},
        {"3/4: seven steps from the third sixteenth", 2, 7, 12, {2, 4, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PieceValues(c.position, c.steps, c.stepsPerBar), c.values) << c.name;
    }
}

TEST(ScoreLayout, EveryBarIsWrittenAndThePickupOnlyWhenSung) {
    ExportSource source;
    source.stepsPerBar = 12;
    // The three bar starts give three 12-step measures; the seconds they hold play no part in the
    // checks below.
    source.barStarts = {1.0, 2.5, 4.0};  // an odd count: three bars
    // The first note starts bar 0 at step 0 and lasts 5 steps. The second starts bar 1 at step 4
    // and lasts 8, leaving bar 2 empty.
    source.notes = {{0, 0, 5, 62}, {1, 4, 8, 66}};
    std::vector<ScoreMeasure> measures = LayOutScore(source);
    ASSERT_EQ(measures.size(), 3u);
    // The five steps are split into a tied quarter and sixteenth, and rests take two more pieces
    // to fill the bar's other seven steps.
    EXPECT_EQ(measures[0].pieces.size(), 4u);  // a quarter tied to a sixteenth, then rests
    EXPECT_TRUE(measures[0].pieces[0].tieToNext);
    EXPECT_TRUE(measures[0].pieces[1].tiedFromPrevious);
    EXPECT_TRUE(measures[2].wholeRest);

    source.pickupSteps = 4;
    // The pickup's note sits in bar -1 at step 9 for 3 steps. A 4-step pickup covers steps 8 to
    // 11, so a one-step rest comes before it.
    source.pickup = {{-1, 9, 3, 57}};
    measures = LayOutScore(source);
    // The pickup becomes an extra measure in front, numbered 0 and only 4 steps long.
    ASSERT_EQ(measures.size(), 4u);
    EXPECT_TRUE(measures[0].pickup);
    EXPECT_EQ(measures[0].number, 0);
    EXPECT_EQ(measures[0].steps, 4);
    ASSERT_EQ(measures[0].pieces.size(), 2u);  // a sixteenth rest, a dotted eighth
    EXPECT_TRUE(measures[0].pieces[0].rest);
    EXPECT_EQ(measures[0].pieces[1].steps, 3);
}

}  // namespace
}  // namespace voxmelo
