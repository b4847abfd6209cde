/*
 * Turns rows of per-step note indices into note text and an octave map. WriteNoteText cuts each
 * bar into runs of one index and gives each run an octave digit. The digit comes either from the
 * index's range or from MelodyOctaves, which keeps each note near the one before and carries its
 * state across bars. WriteNotes then spells every pair of bars as one record of rest and length
 * tokens from kBasicLengths, and sets each note's octave digit at its first step in the octave
 * block.
 */
#include "musicfiles/note_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace voxmelo {

namespace {

// Run lengths that have a token of their own; any other length is the longest of these below
// it followed by the rest token of the remainder.
struct LengthTokens {
    int steps;
    const char* rest;
    const char* note;
};
// Ordered longest first, which LongestBasicUpTo relies on.
constexpr LengthTokens kBasicLengths[] = {
    {16, "CH", "1"}, {12, "CI", "2."}, {8, "CK", "2"}, {6, "CL", "4."},
    {4, "CN", "4"},  {3, "CQ", "8."},  {2, "CS", "8"}, {1, "CU", "16"},
};

const LengthTokens& LongestBasicUpTo(int steps) {
    for (const auto& tokens : kBasicLengths) {
        if (tokens.steps <= steps) {
            return tokens;
        }
    }
    // Reached only for steps below 1, which get the one-step tokens.
    return kBasicLengths[std::size(kBasicLengths) - 1];
}

// A run is the longest basic token up to its length plus, if anything is left, one rest token for
// the remainder; for 1 to 16 steps this covers the run exactly, e.g. a note of 11 is "2" then "CQ"
// (8 + 3).
std::string RunLengthCode(int steps, bool rest) {
    const LengthTokens& basic = LongestBasicUpTo(steps);
    std::string code = rest ? basic.rest : basic.note;
    if (basic.steps < steps) {
        code += LongestBasicUpTo(steps - basic.steps).rest;
    }
    return code;
}

// Indices 1–12 give octave 3, 13–24 octave 4, 25–36 octave 5 and higher ones 6; note 25 gets digit
// 5 and so key 60.
char DirectOctaveDigit(int note) {
    if (note <= 12) {
        return '3';
    }
    if (note <= 24) {
        return '4';
    }
    return note <= 36 ? '5' : '6';
}

// Places each note in the octave nearest to the note before it.
class MelodyOctaves {
  public:
    char Next(int note) {
        if (!started_) {
            started_ = true;
            return First(note);
        }
        // Candidates are every index of the same pitch class: for reference 25 and note 8, the
        // candidates 8, 20 and 32 lie 17, 5 and 7 away, so 20 is chosen, with digit 4.
        const int place = (note - 1) % 12;
        int nearest = place + 1;
        for (int candidate = place + 1; candidate <= kNoteCount; candidate += 12) {
            // Ties go to the higher candidate.
            if (std::abs(reference_ - candidate) <= std::abs(reference_ - nearest)) {
                nearest = candidate;
            }
        }
        reference_ = nearest;
        // Indices 1 to 4 get digit 4 here, not the 3 that DirectOctaveDigit would give.
        return nearest <= 4 ? '4' : DirectOctaveDigit(nearest);
    }

  private:
    // The first note sets the reference from its range: note 5 gets digit 4 and reference 17, note
    // 30 gets digit 4 and reference 18.
    char First(int note) {
        struct FirstRule {
            int last;
            char digit;
            int shift;
        };
        static constexpr FirstRule kRules[] = {{9, '4', 12},   {12, '3', 0},   {21, '4', 0},
                                               {24, '3', -12}, {33, '4', -12}, {36, '3', -24},
                                               {38, '4', -24}};
        for (const auto& rule : kRules) {
            if (note <= rule.last) {
                reference_ = note + rule.shift;
                return rule.digit;
            }
        }
        return '4';
    }

    bool started_ = false;
    int reference_ = 0;
};

class TextWriter {
  public:
    explicit TextWriter(std::uint8_t* at) : at_(at) {}
    void Put(const std::string& text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Put(char c) { *at_++ = static_cast<std::uint8_t>(c); }

  private:
    std::uint8_t* at_;
};

}  // namespace

char NoteLetter(std::uint8_t note, int& sharp) {
    static constexpr char kLetters[] = "CCDDEFFGGAAB";
    static constexpr int kSharps[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    if (note < 1 || note > kNoteCount) {
        return '0';
    }
    const int place = (note - 1) % 12;
    sharp = kSharps[place];
    return kLetters[place];
}

int SoundingSteps(int steps) {
    return LongestBasicUpTo(steps).steps;
}

NoteText WriteNotes(std::span<const WrittenNote> notes, int stepsPerBar, int bars) {
    NoteText out;
    out.octaves.fill(' ');
    // One record per complete pair of bars, at most 48; an odd last bar gets none.
    const int records = std::clamp(bars / 2, 0, kNoteRecords);
    auto note = notes.begin();
    for (int record = 0; record < records; ++record) {
        TextWriter text(out.text.data() + record * kNoteRecordBytes);
        text.Put("M1\r\n");
        for (int half = 0; half < 2; ++half) {
            const int bar = 2 * record + half;
            std::uint8_t* octaves =
                out.octaves.data() + record * kOctaveBlockBytes + half * stepsPerBar;
            int step = 0;
            // The iterator is shared across bars and records, so each bar takes its notes off the
            // front of the time-ordered list; notes of bars past the last record are never
            // reached.
            for (; note != notes.end() && note->bar == bar; ++note) {
                if (note->step > step) {
                    text.Put(RunLengthCode(note->step - step, true));
                }
                int sharp = 0;
                // The text always says O5 and the key's pitch class; the note's octave lives only
                // in the octave map.
                text.Put("O5");
                // key % 12 + 1 turns the pitch class into an index from 1 to 12, which is what
                // NoteLetter takes.
                text.Put(NoteLetter(static_cast<std::uint8_t>(note->key % 12 + 1), sharp));
                if (sharp == 1) {
                    text.Put('#');
                }
                text.Put(RunLengthCode(note->steps, false));
                octaves[note->step] = static_cast<std::uint8_t>('0' + note->key / 12);
                step = note->step + note->steps;
            }
            // The rest up to the bar's end makes the line hold exactly stepsPerBar steps.
            if (step < stepsPerBar) {
                text.Put(RunLengthCode(stepsPerBar - step, true));
            }
            text.Put("\r\n");
        }
        text.Put("*ZZ\r\n");
    }
    return out;
}

NoteText WriteNoteText(const StepNoteTable& steps, int stepsPerBar, int bars, bool directOctave) {
    const int usableBars = std::min(bars, static_cast<int>(steps.size()));
    std::vector<WrittenNote> notes;
    MelodyOctaves melody;
    for (int bar = 0; bar < std::min(usableBars, 2 * kNoteRecords); ++bar) {
        const StepRow& row = steps[bar];
        for (int first = 0; first < stepsPerBar;) {
            const std::uint8_t note = row[first];
            int end = first + 1;
            while (end < stepsPerBar && row[end] == note) {
                ++end;
            }
            if (note >= 1 && note <= kNoteCount) {
                const char digit = directOctave ? DirectOctaveDigit(note) : melody.Next(note);
                // The key joins the chosen octave digit with the pitch class: digit 5 and note 27
                // (D) give 60 + 2 = 62.
                notes.push_back({bar, first, end - first, 12 * (digit - '0') + (note - 1) % 12});
            }
            first = end;
        }
    }
    return WriteNotes(notes, stepsPerBar, usableBars);
}

}  // namespace voxmelo
