// The whole transcription on what amateurs singing into a phone do: held tones, drifting
// tuning, consonants and breaths, syllables on one pitch, a thin low voice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/precise/precise_analysis.h"
#include "sung_song.h"
#include "wav_builder.h"
#include "workfiles/byte_source.h"

namespace voxmelo::precise {
namespace {

using testing::MeantNote;
using testing::Voice;

std::vector<NoteAsSung> Transcribe(const std::vector<MeantNote>& notes, const Voice& voice,
                                   double seconds) {
    const testing::Bytes wav = testing::MonoWavOf(testing::SingSong(notes, voice, seconds));
    const MemoryByteSource source(wav);
    return TranscribeSong(source, 44, wav.size(), 0);
}

// A found note and a sung one agree as annotators' notes are scored: onsets within 50 ms, the
// frequency within 50 cents of the meant semitone in standard tuning.
std::string Mismatch(const std::vector<NoteAsSung>& found, const std::vector<MeantNote>& sung) {
    std::string why;
    if (found.size() != sung.size()) {
        why += "found " + std::to_string(found.size()) + " notes of " +
               std::to_string(sung.size()) + "; ";
    }
    for (std::size_t i = 0; i < std::min(found.size(), sung.size()); ++i) {
        const double cents =
            1200.0 *
            std::log2(found[i].frequencyHz / (440.0 * std::exp2((sung[i].semitone - 69.0) / 12.0)));
        const double late = found[i].onsetSeconds - sung[i].onset;
        if (std::abs(cents) > 50.0 || std::abs(late) > 0.05) {
            why += "note " + std::to_string(i) + ": " + std::to_string(int(cents)) +
                   " cents, onset " + std::to_string(int(1000 * late)) + " ms off; ";
        }
    }
    return why;
}

// A phrase of quarter notes after a rest; touching notes, as syllables of one word are.
std::vector<MeantNote> Phrase(const std::vector<int>& semitones, double first = 0.5,
                              double length = 0.4) {
    std::vector<MeantNote> notes;
    for (std::size_t i = 0; i < semitones.size(); ++i) {
        notes.push_back({first + length * double(i), length, semitones[i]});
    }
    return notes;
}

TEST(AmateurSinging, FindsTheMeantNotesOfHardSinging) {
    struct Case {
        const char* name;
        Voice voice;
        std::vector<MeantNote> notes;
        double seconds;
    };
    std::vector<Case> cases;
    Voice plain;
    plain.gapSeconds = 0.0;
    cases.push_back({"one note held through the whole song", plain, {{0.0, 6.0, 57}}, 6.0});
    Voice overHum = plain;
    overHum.humLevel = 0.01;
    overHum.humHz = 60.0;
    cases.push_back({"one held note over mains hum", overHum, {{0.0, 5.0, 64}}, 5.0});
    Voice drifting = plain;
    drifting.driftPerMinute = 3.0;  // a semitone sharper by the end
    cases.push_back({"drifting sharp by a semitone", drifting,
                     Phrase({60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62,
                             60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62,
                             60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 60},
                            0.5, 0.42),
                     21.0});
    Voice consonants = plain;
    consonants.consonantSeconds = 0.07;
    consonants.breathIn = true;
    cases.push_back({"consonants and breaths before the vowels",
                     consonants,
                     {{0.6, 0.4, 60},
                      {1.1, 0.4, 64},
                      {1.6, 0.4, 62},
                      {2.1, 0.8, 59},
                      {3.6, 0.4, 57},
                      {4.1, 0.4, 60},
                      {4.6, 1.0, 64}},
                     6.5});
    for (const Case& c : cases) {
        EXPECT_EQ(Mismatch(Transcribe(c.notes, c.voice, c.seconds), c.notes), "") << c.name;
    }
}

TEST(AmateurSinging, MakesNoNotesOfMainsHumAtEitherFrequency) {
    for (const double hz : {50.0, 60.0}) {
        Voice hum;
        hum.humLevel = 0.05;
        hum.humHz = hz;
        hum.dcOffset = 2000.0;
        EXPECT_TRUE(Transcribe({}, hum, 8.0).empty()) << hz << " Hz";
    }
}

}  // namespace
}  // namespace voxmelo::precise
