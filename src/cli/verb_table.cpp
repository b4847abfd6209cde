// The verbs of voxmelo-cli and the options each takes. Parsing, --help, `voxmelo-cli help VERB`,
// the manual's list of verbs and the shell completion are all made from this table: a verb is
// added here (its runner declared just below) and in a file of its own, nowhere else.
#include "cli/verb_table.h"

#include <algorithm>
#include <array>

#include "cli/verbs.h"

namespace voxmelo {

// The runners of the verbs voxmelo-cli runs itself, each defined in the verb's own file. A
// helper program's verbs have no runner here: the helper's main() holds theirs.
int RunBars(const CliOptions& options);
// Thirteen runners are declared here, and each is the run of exactly one kVerbs entry; this one
// serves check, which takes no arguments and only --root and -q.
int RunCheck(const CliOptions& options);
// Serves create, whose options are kCreationOptions, so its usage line reads "voxmelo-cli create
// [--root DIR] [--threads N] [--analysis NAME] [-q]".
int RunCreate(const CliOptions& options);
// Serves demo: exactly one DIR argument, completed as a folder, and -q only, so demo has no
// --root.
int RunDemo(const CliOptions& options);
// Defined in verb_help.cpp. With no argument it prints GeneralHelp and returns 0, and a known verb
// prints its VerbHelp. An unknown verb gets an error and the generic hint on stderr, with exit
// code 2. The help entry takes no options, so its own help has no options section.
int RunHelp(const CliOptions& options);
// Runner of init, which like demo takes one DIR argument and -q only.
int RunInit(const CliOptions& options);
// Runner of merge, the only verb with three arguments (minArguments and maxArguments both 3), each
// completed as a WAV file.
int RunMerge(const CliOptions& options);
// Runner of midi, one of the three verbs (with score and render-notes) whose entry marks the
// output as required, so its usage line shows -o FILE.mid without brackets.
int RunMidi(const CliOptions& options);
// Runner of music, whose output is optional (no required bit), so -o FILE.csv is bracketed in its
// usage line; music is also the only verb that takes --set.
int RunMusic(const CliOptions& options);
// Runner of render-notes, whose required output is completed as a WAV file.
int RunRenderNotes(const CliOptions& options);
// Runner of score, whose output value FILE.musicxml|FILE.mxl appears verbatim after -o in both
// usage and help.
int RunScore(const CliOptions& options);
// Runner of thin, which shares kCreationOptions with create and so lists the same options in the
// same order.
int RunThin(const CliOptions& options);
// Runner of undo, which takes --root and -q only.
int RunUndo(const CliOptions& options);

namespace {

// The options that create and thin share, kept as one constant so the two verbs cannot drift
// apart. As a bitwise OR of CliOption bits it is an OptionSet. Which of them print, and in what
// order, is decided by kOptions and not by the order written here.
constexpr OptionSet kCreationOptions =
    kRootOption | kThreadsOption | kAnalysisOption | kQuietOption;

// Every option the command line knows, one entry per CliOption bit. The array's order, not the bit
// values, fixes where an option appears in each usage line and options list: kBarsOption is bit 20
// yet prints between --tempo BPM and --count-in. Two pairs share a long name: --tempo
// (kTempoOption, kClickTempoOption) and --input (kInputOption with NAME, kInputsOption as a
// switch). No verb takes both of a pair, so each verb's help shows one meaning. Only --output and
// --quiet have short names.
constexpr std::array kOptions = {
    OptionSpec{kRootOption, "--root", "", "DIR", Completion::kFolder,
               "The work folder: the song, the click sound and the settings in DIR/mftemp976, "
               "the rhythm and the music data in DIR/mftemp977. Without it, drive C of the Wine "
               "prefix: $WINEPREFIX/drive_c, else ~/.wine/drive_c."},
    OptionSpec{kThreadsOption, "--threads", "", "N", Completion::kNothing,
               "Analyse on N threads (0, the default: one per core)."},
    OptionSpec{kAnalysisOption, "--analysis", "", "NAME", Completion::kAnalysis,
               "The analysis that finds the notes, by name: classic (the default of create and "
               "thin), precise (a voice pitch tracker, the singer's tuning taken out; the "
               "default of notes) or another that the completion lists; the files written are "
               "the same."},
    OptionSpec{kAsSungOption, "--as-sung", "", "", Completion::kNothing,
               "Write the notes of the precise analysis at their own times instead of the music "
               "data's steps."},
    OptionSpec{kTempoOption, "--tempo", "", "bars|steady", Completion::kTempo,
               "How the MIDI file keeps time: bars (the default), a tempo at every bar so that "
               "the notes play with the song; steady, one tempo (the bars' median) with the "
               "notes on an even grid, for notation programs."},
    OptionSpec{kOutputOption, "--output", "-o", "FILE", Completion::kAnyFile, "The file to write."},
    OptionSpec{kDeviceOption, "--device", "", "NAME", Completion::kNothing,
               "The sound output, by number or name (see voxmelo-cli devices)."},
    OptionSpec{kQuietOption, "--quiet", "-q", "", Completion::kNothing,
               "No progress line and no closing report on standard error."},
    OptionSpec{kSetOption, "--set", "", "FILE.csv", Completion::kCsvFile,
               "Replace the notes of the music data with the table's (bar,step,steps,midi)."},
    OptionSpec{kFindOption, "--find", "", "", Completion::kNothing,
               "Find the bars from the singing alone."},
    OptionSpec{kFollowOption, "--follow", "", "N", Completion::kNothing,
               "Follow the singing from the first N taps of count.bin (at least 2)."},
    OptionSpec{kWriteOption, "--write", "", "", Completion::kNothing,
               "Replace count.bin with taps that the analysis places at the bar starts."},
    OptionSpec{kBpmOption, "--bpm", "", "BPM", Completion::kNothing,
               "The song's tempo in beats a minute, when you know it: bars near it are "
               "preferred."},
    OptionSpec{kShiftBeatsOption, "--shift-beats", "", "N", Completion::kNothing,
               "Move every bar start N beats later (earlier when N is negative)."},
    OptionSpec{kClickTempoOption, "--tempo", "", "BPM", Completion::kNothing,
               "The click's tempo: 40 to 200 beats a minute."},
    OptionSpec{kBarsOption, "--bars", "", "N", Completion::kNothing,
               "The bars to record after the count-in (1 to 95)."},
    OptionSpec{kCountInOption, "--count-in", "", "N", Completion::kNothing,
               "The bars of clicks before the song: 0, 1 (the default) or 2."},
    OptionSpec{kMeterOption, "--meter", "", "3|4", Completion::kNothing,
               "Beats a bar: 3 (12 steps) or 4 (16 steps); without it, as sta.pmt says."},
    OptionSpec{kInputOption, "--input", "", "NAME", Completion::kNothing,
               "The sound input (see voxmelo-cli devices --input); without it, the default."},
    OptionSpec{kNoClickOption, "--no-click", "", "", Completion::kNothing,
               "Record without playing the click; the bars are still the click's."},
    OptionSpec{kReplaceOption, "--replace", "", "", Completion::kNothing,
               "Replace a song that has music data without asking (it is kept, see below)."},
    OptionSpec{kRecoverOption, "--recover", "", "", Completion::kNothing,
               "Make the take an earlier recording left unsaved the song, and record nothing."},
    OptionSpec{kInputsOption, "--input", "", "", Completion::kNothing,
               "List the sound inputs instead of the outputs."},
};

// Every verb, in the order GeneralHelp lists them; the names are unique, so FindVerb's match is
// the only one. Designated initializers must follow VerbSpec's field order, and each field left
// out keeps its default. Verbs with run set run inside voxmelo-cli. Import, notes, play, devices,
// record and latency leave run null and name a helper instead. Record's options follow kOptions'
// order: voxmelo-cli record [--root DIR] [-o NAME] [-q] [--tempo BPM] [--bars N] [--count-in N]
// [--meter 3|4] [--input NAME] [--no-click] [--replace] [--recover].
constexpr std::array kVerbs = {
    VerbSpec{
        .name = "create",
        .options = kCreationOptions,
        .run = RunCreate,
        .summary = "create the music data from count.bin's rhythm",
        .help = "Create the practice mix, the note text and the octave map from the rhythm in "
                "count.bin and the settings in settei.bin, and print the note text.",
    },
    VerbSpec{
        .name = "thin",
        .options = kCreationOptions,
        .run = RunThin,
        .summary = "halve the rhythm, then create",
        .help = "Keep every other tap of count.bin (it needs eight), then create as create does.",
    },
    VerbSpec{
        .name = "undo",
        .options = kRootOption | kQuietOption,
        .run = RunUndo,
        .summary = "put back the files the last creation replaced",
        .help = "Every creation and thinning keeps the count.bin, voice1.bin, voice2.bin and "
                "s_wave3.wav it replaces in the hidden folder .voxmelo-undo beside them. undo "
                "puts that set back and keeps the newer one instead, all four files or none, so "
                "a second undo goes forward again.",
    },
    VerbSpec{
        .name = "check",
        .options = kRootOption | kQuietOption,
        .run = RunCheck,
        .summary = "test the song as the display does",
        .help = "Test the song as the dialog's display does; print its length and where its "
                "samples start.",
    },
    VerbSpec{
        .name = "import",
        .arguments = "AUDIO",
        .minArguments = 1,
        .maxArguments = 1,
        .argumentCompletion = Completion::kAudioFile,
        .options = kRootOption | kQuietOption,
        .helper = "voxmelo-import",
        .summary = "make a recording the song",
        .help = "Make a recording the song: WAV (any rate from 8000 Hz, sample format and channel "
                "count), AIFF, AU, CAF, FLAC, Ogg Vorbis, Opus, MP3, MP2, M4A/AAC, ALAC, 3GP, "
                "WMA, AC-3, WebM or Matroska, - for standard input; mixed to mono, resampled to "
                "44.1 kHz and written as 16-bit samples with dither. The song is what the "
                "recording holds: one cut short is taken with a notice, and one above full scale "
                "is lowered to fit with a notice. The rhythm and music data of the previous song "
                "stay until the next creation replaces them.",
    },
    VerbSpec{
        .name = "midi",
        .options = kRootOption | kAsSungOption | kTempoOption | kOutputOption | kQuietOption,
        .required = kOutputOption,
        .outputValue = "FILE.mid",
        .outputCompletion = Completion::kMidiFile,
        .run = RunMidi,
        .summary = "export the music data (or the notes as sung) as MIDI",
        .help = "Write the music data as a Standard MIDI File: 480 ticks per quarter note, 3/4 "
                "for 12 steps per bar and 4/4 for 16, the key the notes are in, every bar of "
                "the rhythm (an odd last one too) with its notes at their steps. With --tempo "
                "bars (the default) a tempo at every bar makes every bar line fall on its bar "
                "start in the song, and the time before the first bar is a lead-in of whole "
                "beats near the first bar's tempo; with --tempo steady one tempo, the bars' "
                "median, holds throughout and the file begins with the singing before the "
                "first bar (the score's pickup), if any. With --as-sung the notes of the "
                "precise analysis are written at their own times instead, on the tempo map of "
                "the bars.",
    },
    VerbSpec{
        .name = "score",
        .options = kRootOption | kOutputOption | kQuietOption,
        .required = kOutputOption,
        .outputValue = "FILE.musicxml|FILE.mxl",
        .outputCompletion = Completion::kScoreFile,
        .run = RunScore,
        .summary = "export the music data as a score (MusicXML)",
        .help = "Write the music data as a MusicXML 4.0 score, compressed when FILE ends in "
                ".mxl: one part \"Voice\", 3/4 for 12 steps per bar and 4/4 for 16, a step a "
                "sixteenth, every length as the notes and rests a score shows (dotted, tied "
                "across beats), every bar of the rhythm (an odd last one too). The key signature "
                "is the major or minor key whose profile (Krumhansl-Kessler) best matches the "
                "time each pitch class sounds; keys nearly as good as the best are a tie that "
                "the key of the last note wins. Notes sung before the first bar make a pickup "
                "bar. One tempo mark, the median of the bars' tempos; the title is the name of "
                "the folder that holds the work folders.",
    },
    VerbSpec{
        .name = "music",
        .options = kRootOption | kOutputOption | kSetOption | kQuietOption,
        .outputValue = "FILE.csv",
        .outputCompletion = Completion::kCsvFile,
        .run = RunMusic,
        .summary = "the music data as notes: bar,step,steps,midi",
        .help = "Print the music data as a table: the header bar,step,steps,midi, then one line "
                "per note in time order; bar and step counted from 1, steps the note's length, "
                "midi 12 x the octave digit + the pitch class (the demo's first note, C with "
                "digit 5, is 60). Rests are not listed. On standard output unless -o names a "
                "file. With --set FILE.csv the notes are replaced by the table's, in the same "
                "form, and voice1.bin and voice2.bin are written (count.bin and every other "
                "file stay). A line outside the bars of the music data or its bar's steps, "
                "notes that overlap, or a midi outside 36 to 83 (octave digits 3 to 6) is "
                "refused with its line number, and nothing is written.",
    },
    VerbSpec{
        .name = "bars",
        .options = kRootOption | kFindOption | kFollowOption | kWriteOption | kBpmOption |
                   kShiftBeatsOption | kQuietOption,
        .run = RunBars,
        .summary = "find the bars in the singing, or follow them from a few taps",
        .help = "Print the bar starts of the whole song, one a line, in seconds from the song's "
                "first sample, in the meter of sta.pmt (12 steps a bar as 3/4, 16 as 4/4). With "
                "--find they are found from the singing alone; with --follow N the first N taps "
                "of count.bin give the first bars and the singing's tempo carries the grid "
                "before and after them, the taps read as late as they came whatever the click "
                "timing says. One of the two is needed. On standard error it says how sure it is "
                "(and where it is not), and how late the followed taps came; a song with no "
                "singing (or one the noise level setting hides) is refused. "
                "With --write count.bin is replaced, whole and under the work folder's lock, by "
                "taps that the precise analysis places at those bar starts (at most 95), so that "
                "create --analysis precise uses them; the capture's start stays (the classic "
                "analysis reads these taps 100 ms late and writes a changing note about a step "
                "early). Nothing is written when too few bars are found.",
    },
    VerbSpec{
        .name = "render-notes",
        .options = kRootOption | kOutputOption | kQuietOption,
        .required = kOutputOption,
        .outputValue = "FILE.wav",
        .outputCompletion = Completion::kWavFile,
        .run = RunRenderNotes,
        .summary = "the song left, its notes as a tone right",
        .help = "Write a practice file to hear the music data against the singing: 44.1 kHz "
                "16-bit stereo, the song on the left and the notes as a soft tone on the right, "
                "each over the steps it holds. It is a file of its own; no work file changes.",
    },
    VerbSpec{
        .name = "notes",
        .arguments = "RECORDING",
        .minArguments = 1,
        .maxArguments = 1,
        .argumentCompletion = Completion::kAudioFile,
        .options = kOutputOption | kAnalysisOption | kQuietOption,
        .outputValue = "OUT.csv",
        .outputCompletion = Completion::kCsvFile,
        .helper = "voxmelo-import",
        .summary = "the notes as sung: onset_s,frequency_Hz,duration_s",
        .help = "The notes as sung, not moved to steps, of the precise analysis or the one "
                "--analysis names, one line each: "
                "onset in seconds, frequency in Hz, duration in seconds; on standard output "
                "unless -o names a file. RECORDING is any recording import reads, - for "
                "standard input; it is converted as import converts it.",
    },
    VerbSpec{
        .name = "merge",
        .arguments = "IN1 IN2 OUT",
        .minArguments = 3,
        .maxArguments = 3,
        .argumentCompletion = Completion::kWavFile,
        .options = kRootOption | kQuietOption,
        .run = RunMerge,
        .summary = "two mono WAV files into one stereo file",
        .help = "Merge two mono WAV files into one stereo file, IN1 on the left and IN2 on the "
                "right. An OUT inside the work folder of --root is written under its lock.",
    },
    VerbSpec{
        .name = "demo",
        .arguments = "DIR",
        .minArguments = 1,
        .maxArguments = 1,
        .argumentCompletion = Completion::kFolder,
        .options = kQuietOption,
        .run = RunDemo,
        .summary = "write a complete demo work folder into DIR",
        .help = "Write a complete demo work folder into DIR: a sung melody of seven bars with "
                "its taps, a click sound, settings and a meter file.",
    },
    VerbSpec{
        .name = "init",
        .arguments = "DIR",
        .minArguments = 1,
        .maxArguments = 1,
        .argumentCompletion = Completion::kFolder,
        .options = kQuietOption,
        .run = RunInit,
        .summary = "write an empty work folder (no song) into DIR",
        .help = "Write an empty work folder into DIR: the two folders, a click sound, default "
                "settings and no song, ready for import. A folder that already holds work files "
                "is refused.",
    },
    VerbSpec{
        .name = "play",
        .arguments = "FILE",
        .minArguments = 1,
        .maxArguments = 1,
        .argumentCompletion = Completion::kWavFile,
        .options = kDeviceOption | kQuietOption,
        .helper = "voxmelo-playback",
        .summary = "play a WAV file",
        .help = "Play a WAV file on the sound server, showing the time played; Ctrl+C stops.",
    },
    VerbSpec{
        .name = "devices",
        .options = kQuietOption | kInputsOption,
        .helper = "voxmelo-playback",
        .summary = "list the sound outputs, or with --input the inputs",
        .help = "List the sound outputs, one a line: its number, a tab and its name. -1 is the "
                "system's default.\n\nWith --input, list the sound inputs that record and latency "
                "take: the name (for --input), a tab and the description, the default first.",
    },
    VerbSpec{
        .name = "record",
        .options = kRootOption | kClickTempoOption | kBarsOption | kCountInOption | kMeterOption |
                   kInputOption | kOutputOption | kNoClickOption | kReplaceOption | kRecoverOption |
                   kQuietOption,
        .outputValue = "NAME",
        .helper = "voxmelo-record",
        .summary = "record the song to a click; its bars become the rhythm",
        .help = "Record the song from the sound input while a click plays on the output "
                "(--output NAME, see voxmelo-cli devices; use headphones): --count-in bars of "
                "clicks, then --bars bars at --tempo beats a minute in the meter of --meter (or "
                "sta.pmt). A line shows the time, the bar and the input level. The take becomes "
                "mftemp976/s_wave1.wav (44.1 kHz, 16-bit mono, dithered) and the click's bar "
                "starts, moved by the round trip that voxmelo-cli latency measured (else by the "
                "latencies the sound server reports), become count.bin's taps: create needs no "
                "tapping.\n\nCtrl+C stops and keeps what was recorded; so does an input that "
                "fails. The take is put on the disk every two seconds: after a crash, "
                "--recover makes what was recorded the song. A song that has music data is "
                "replaced only after asking (or with --replace); it is kept with its rhythm and "
                "music data in mftemp976/replaced/, and the run says how to bring it back.",
    },
    VerbSpec{
        .name = "latency",
        .options = kInputOption | kOutputOption | kQuietOption,
        .outputValue = "NAME",
        .helper = "voxmelo-record",
        .summary = "measure the round trip from the output to the input",
        .help = "Play eight clicks on the output and hear them back on the input (a loopback, "
                "or a microphone near the speaker), print the round trip in milliseconds and "
                "keep it in Voxmelo's settings for record and the dialog's recording.",
    },
    VerbSpec{
        .name = "help",
        .arguments = "[VERB]",
        .maxArguments = 1,
        .argumentCompletion = Completion::kVerb,
        .run = RunHelp,
        .summary = "what a verb does and the options it takes",
        .help = "Print what VERB does, its usage and its options; without VERB, the list of "
                "verbs.",
    },
};

}  // namespace

// A view over kVerbs. The array is constexpr with static storage, so the span and the string_views
// in its entries stay valid for the whole run.
std::span<const VerbSpec> Verbs() {
    return kVerbs;
}

// A view over kOptions, valid for the whole run. UsageLine and VerbHelp walk it front to back, and
// that walk sets the order in which options print.
std::span<const OptionSpec> Options() {
    return kOptions;
}

// A linear search comparing the name exactly, case included, against each entry's name through the
// projection. It returns a pointer into kVerbs, or nullptr when nothing matches. "render-notes"
// finds its entry, while "Render-notes" and "" find none; RunHelp relies on the empty name finding
// nothing to get the generic hint.
const VerbSpec* FindVerb(std::string_view name) {
    const auto* verb = std::ranges::find(kVerbs, name, &VerbSpec::name);
    return verb == kVerbs.end() ? nullptr : verb;
}

}  // namespace voxmelo
