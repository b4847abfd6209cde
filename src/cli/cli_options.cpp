#include "cli/cli_options.h"

#include <charconv>
#include <stdexcept>

#include "workfiles/work_paths.h"

namespace voxmelo {

const char* const kCliUsage =
    "usage: voxmelo-cli VERB [options]\n"
    "  create [--root DIR] [--threads N]   create the music data from count.bin's rhythm\n"
    "  thin [--root DIR] [--threads N]     halve the rhythm, then create\n"
    "    (create, thin: --analysis classic|precise, default classic)\n"
    "  check [--root DIR]                  test the song as the display does\n"
    "  merge IN1 IN2 OUT                   two mono WAV files into one stereo file\n"
    "  demo DIR                            write a complete demo work folder into DIR\n"
    "  init DIR                            write an empty work folder (no song) into DIR\n"
    "  play FILE [--device NAME]           play a WAV file\n"
    "  devices                             list the sound outputs\n"
    "  midi [--root DIR] [--as-sung] -o FILE.mid\n"
    "                                      export the music data (or the notes as sung) as MIDI\n"
    "  render-notes [--root DIR] -o FILE.wav  the song left, its notes as a tone right\n"
    "  import AUDIO [--root DIR]           make a recording (WAV, FLAC, Ogg, Opus, MP3) the song\n"
    "  notes SONG.wav [-o OUT.csv]         the notes as sung: onset_s,frequency_Hz,duration_s\n"
    "  music [--root DIR] [-o FILE.csv]    the music data as notes: bar,step,steps,midi\n"
    "  music [--root DIR] --set FILE.csv   replace the notes with the table's\n"
    "options: --quiet (no progress line); --help; --version\n";

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--root") {
            options.root = value();
            if (options.root.empty()) {
                throw std::invalid_argument("--root needs a folder, not an empty name");
            }
        } else if (arg == "--device") {
            options.device = value();
        } else if (arg == "--threads") {
            const std::string& text = value();
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), options.threads);
            if (error != std::errc() || end != text.data() + text.size() || options.threads < 0) {
                throw std::invalid_argument("--threads needs a number of threads");
            }
        } else if (arg == "--analysis") {
            const std::string& name = value();
            if (name != "classic" && name != "precise") {
                throw std::invalid_argument("--analysis needs classic or precise");
            }
            options.precise = name == "precise";
        } else if (arg == "-o" || arg == "--output") {
            options.output = value();
        } else if (arg == "--set") {
            options.set = value();
        } else if (arg == "--as-sung") {
            options.asSung = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg.starts_with("--")) {
            throw std::invalid_argument("unknown option " + arg);
        } else if (options.verb.empty()) {
            options.verb = arg;
        } else {
            options.arguments.push_back(arg);
        }
    }
    if (options.verb.empty()) {
        throw std::invalid_argument("no verb given");
    }
    for (const char* verb : {"create", "thin", "check", "devices"}) {
        if (options.verb == verb && !options.arguments.empty()) {
            throw std::invalid_argument(options.verb + " takes no arguments; " +
                                        options.arguments.front() + " is one too many");
        }
    }
    if (options.root.empty()) {
        options.root = DefaultWorkRoot();
    }
    return options;
}

}  // namespace voxmelo
