/*
 * Builds a MusicXML partwise document as one string from an ExportSource. Document first estimates
 * a key from every note, then writes the header and the single "P1" part list. It then takes the
 * measures LayOutScore makes and writes each in turn: the first also carries the attributes and
 * tempo mark, and the last ends with a final barline. Each pitch is spelled in the estimated key,
 * and an accidental is printed only when its alteration differs from the one in force for that
 * letter and octave earlier in the measure. MusicXml offers the document as an ExportWriter, and
 * MusicXmlDocument and MusicXmlWriter are the entry points.
 */
#include "export/musicxml_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "export/export_writers.h"
#include "export/key_estimate.h"
#include "export/score_layout.h"

namespace voxmelo {

namespace {

// Keys at or above this median are written in the treble clef, below it in the bass clef.
constexpr int kTrebleFrom = 55;  // G3

// Used for the title, which goes into element text, so only these four characters are replaced;
// every other byte, multibyte UTF-8 included, is copied unchanged.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The type and dots of a value in sixteenths.
std::pair<const char*, int> TypeOf(int steps) {
    // Covers the values PieceValues produces (1, 2, 3, 4, 6, 8, 12, 16); 16 and any other count
    // fall to "whole" with no dot, and for example 12 gives a half note with one dot.
    switch (steps) {
        case 1:
            return {"16th", 0};
        case 2:
            return {"eighth", 0};
        case 3:
            return {"eighth", 1};
        case 4:
            return {"quarter", 0};
        case 6:
            return {"quarter", 1};
        case 8:
            return {"half", 0};
        case 12:
            return {"half", 1};
        default:
            return {"whole", 0};
    }
}

// An alteration of 0 gives "natural", which is printed when a letter returns from a sharp or flat:
// in a key with F sharp, a plain F has alter 0 against 1 in force.
const char* AccidentalName(int alter) {
    switch (alter) {
        case -2:
            return "flat-flat";
        case -1:
            return "flat";
        case 1:
            return "sharp";
        case 2:
            return "double-sharp";
        default:
            return "natural";
    }
}

// The median key decides the clef, with an empty score counted as treble. For an even count the
// upper middle is taken: keys 50, 60, 62, 70 give index 2, key 62, which is 55 or more, so treble.
bool TrebleClef(const std::vector<Note>& notes) {
    if (notes.empty()) {
        return true;
    }
    // The keys are copied because nth_element reorders its range.
    std::vector<int> keys;
    for (const Note& note : notes) {
        keys.push_back(note.key);
    }
    std::nth_element(keys.begin(), keys.begin() + keys.size() / 2, keys.end());
    return keys[keys.size() / 2] >= kTrebleFrom;
}

// The alteration each letter carries in the key signature.
std::map<char, int> SignatureAlters(const KeySignature& key) {
    std::map<char, int> alters;
    static constexpr char kSharpOrder[] = "FCGDAEB";
    // Sharps are taken from the front of FCGDAEB and flats from the back, so fifths 3 gives F, C
    // and G a +1, and fifths -2 gives B then E a -1.
    for (int i = 0; i < std::abs(key.fifths); ++i) {
        alters[kSharpOrder[key.fifths > 0 ? i : 6 - i]] = key.fifths > 0 ? 1 : -1;
    }
    return alters;
}

// Single-use builder: Write fills out_ and moves it out, so each Document writes one document.
// key_ must be set before any measure is written, and alters_ is reloaded for every measure.
class Document {
  public:
    explicit Document(const ExportSource& source) : source_(source) {}

    std::string Write() {
        const std::vector<Note> all = source_.AllNotes();
        // Set before anything else is written, since WriteAttributes and every WritePiece read
        // key_.
        key_ = EstimateKey(all);
        out_ +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
            "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
            "<score-partwise version=\"4.0\">\n";
        out_ +=
            "  <work>\n    <work-title>" + Escaped(source_.title) + "</work-title>\n  </work>\n";
        out_ +=
            "  <identification>\n    <encoding>\n      <software>Voxmelo</software>\n"
            "    </encoding>\n  </identification>\n"
            "  <part-list>\n    <score-part id=\"P1\">\n      <part-name>Voice</part-name>\n"
            "      <score-instrument id=\"P1-I1\">\n"
            "        <instrument-name>Voice</instrument-name>\n      </score-instrument>\n"
            "      <midi-instrument id=\"P1-I1\">\n        <midi-channel>1</midi-channel>\n"
            "        <midi-program>54</midi-program>\n      </midi-instrument>\n"
            "    </score-part>\n  </part-list>\n  <part id=\"P1\">\n";
        const std::vector<ScoreMeasure> measures = LayOutScore(source_);
        for (std::size_t i = 0; i < measures.size(); ++i) {
            // The clef is decided from every note AllNotes returns, but WriteMeasure only uses it
            // on the first measure, where the attributes go.
            WriteMeasure(measures[i], i == 0, i + 1 == measures.size(), TrebleClef(all));
        }
        out_ += "  </part>\n</score-partwise>\n";
        // Leaves out_ moved-from, which is why a Document is not written twice.
        return std::move(out_);
    }

  private:
    void WriteMeasure(const ScoreMeasure& measure, bool first, bool last, bool treble) {
        // A pickup is marked implicit so it is not counted as a numbered bar.
        out_ += "    <measure number=\"" + std::to_string(measure.number) + "\"" +
                (measure.pickup ? " implicit=\"yes\"" : "") + ">\n";
        if (first) {
            WriteAttributes(treble);
        }
        // Together with the fresh `shown` map, this resets accidentals at each barline, so an
        // accidental lasts only to the end of its measure.
        alters_ = SignatureAlters(key_);
        // Keyed by letter and octave, so an accidental in one octave does not carry to the same
        // letter in another.
        std::map<std::pair<char, int>, int> shown;  // letter and octave: alteration in force
        for (const ScorePiece& piece : measure.pieces) {
            WritePiece(piece, shown);
        }
        if (measure.wholeRest) {
            // A whole-measure rest lasts the measure's steps, which are sixteenths because
            // divisions is 4.
            out_ += "      <note>\n        <rest measure=\"yes\"/>\n        <duration>" +
                    std::to_string(measure.steps) +
                    "</duration>\n        <voice>1</voice>\n"
                    "      </note>\n";
        }
        if (last) {
            out_ +=
                "      <barline location=\"right\">\n        <bar-style>light-heavy</bar-style>\n"
                "      </barline>\n";
        }
        out_ += "    </measure>\n";
    }

    void WriteAttributes(bool treble) {
        const int beats = source_.BeatsPerBar();
        // Four divisions to the quarter makes every duration a count of sixteenths, the unit of
        // piece.steps and measure.steps.
        out_ += "      <attributes>\n        <divisions>4</divisions>\n";
        out_ += "        <key>\n          <fifths>" + std::to_string(key_.fifths) +
                "</fifths>\n          <mode>" + (key_.minor ? "minor" : "major") +
                "</mode>\n        </key>\n";
        // The beat type is always a quarter; only the beat count comes from the source.
        out_ += "        <time>\n          <beats>" + std::to_string(beats) +
                "</beats>\n          <beat-type>4</beat-type>\n        </time>\n";
        out_ += treble ? "        <clef>\n          <sign>G</sign>\n          <line>2</line>\n"
                         "        </clef>\n"
                       : "        <clef>\n          <sign>F</sign>\n          <line>4</line>\n"
                         "        </clef>\n";
        out_ += "      </attributes>\n";
        // The same integer tempo goes into both the printed metronome mark and the playback sound
        // element.
        const std::string tempo = std::to_string(source_.MedianTempo());
        out_ +=
            "      <direction placement=\"above\">\n        <direction-type>\n"
            "          <metronome>\n            <beat-unit>quarter</beat-unit>\n"
            "            <per-minute>" +
            tempo +
            "</per-minute>\n          </metronome>\n        </direction-type>\n"
            "        <sound tempo=\"" +
            tempo + "\"/>\n      </direction>\n";
    }

    void WritePiece(const ScorePiece& piece, std::map<std::pair<char, int>, int>& shown) {
        const auto [type, dots] = TypeOf(piece.steps);
        out_ += "      <note>\n";
        std::string accidental;
        if (piece.rest) {
            out_ += "        <rest/>\n";
        } else {
            const SpelledPitch pitch = SpellPitch(piece.key, key_);
            out_ += "        <pitch>\n          <step>" + std::string(1, pitch.step) + "</step>\n";
            if (pitch.alter != 0) {
                out_ += "          <alter>" + std::to_string(pitch.alter) + "</alter>\n";
            }
            out_ += "          <octave>" + std::to_string(pitch.octave) + "</octave>\n";
            out_ += "        </pitch>\n";
            // Worked case in G major (F sharp): the first F natural in octave 4 finds nothing in
            // shown, compares 0 with the signature's 1 and prints "natural". A second F natural
            // there finds 0 in force and prints nothing.
            const auto place = std::pair(pitch.step, pitch.octave);
            const auto inForce = shown.find(place);
            // operator[] gives 0 for a letter the key signature does not alter, so such letters
            // count as natural.
            const int current = inForce != shown.end() ? inForce->second : alters_[pitch.step];
            if (current != pitch.alter && !piece.tiedFromPrevious) {
                accidental = AccidentalName(pitch.alter);
            }
            // Recorded for every pitched piece, so later notes compare against the last alteration
            // written.
            shown[place] = pitch.alter;
        }
        out_ += "        <duration>" + std::to_string(piece.steps) + "</duration>\n";
        // The tie elements affect playback and the tied notations draw the arc, so each tie is
        // written in both places; the element order follows the MusicXML note schema.
        if (piece.tiedFromPrevious) {
            out_ += "        <tie type=\"stop\"/>\n";
        }
        if (piece.tieToNext) {
            out_ += "        <tie type=\"start\"/>\n";
        }
        out_ += "        <voice>1</voice>\n        <type>" + std::string(type) + "</type>\n";
        for (int dot = 0; dot < dots; ++dot) {
            out_ += "        <dot/>\n";
        }
        if (!accidental.empty()) {
            out_ += "        <accidental>" + accidental + "</accidental>\n";
        }
        if (piece.tiedFromPrevious || piece.tieToNext) {
            out_ += "        <notations>\n";
            if (piece.tiedFromPrevious) {
                out_ += "          <tied type=\"stop\"/>\n";
            }
            if (piece.tieToNext) {
                out_ += "          <tied type=\"start\"/>\n";
            }
            out_ += "        </notations>\n";
        }
        out_ += "      </note>\n";
    }

    const ExportSource& source_;
    KeySignature key_;
    std::map<char, int> alters_;
    std::string out_;
};

// The MusicXML writer; it ignores the export options.
class MusicXml final : public ExportWriter {
  public:
    std::string_view Id() const override { return "musicxml"; }
    std::span<const std::string_view> Extensions() const override { return kEndings; }
    std::vector<std::uint8_t> Write(const ExportSource& source,
                                    const ExportOptions& /*options*/) const override {
        const std::string document = MusicXmlDocument(source);
        // The string's UTF-8 bytes become the returned bytes unchanged.
        return {document.begin(), document.end()};
    }

  private:
    static constexpr std::array<std::string_view, 2> kEndings = {".musicxml", ".xml"};
};

}  // namespace

std::string MusicXmlDocument(const ExportSource& source) {
    return Document(source).Write();
}

// A function-local static, so one writer is created on first use and lives for the rest of the
// program.
const ExportWriter& MusicXmlWriter() {
    static const MusicXml writer;
    return writer;
}

}  // namespace voxmelo
