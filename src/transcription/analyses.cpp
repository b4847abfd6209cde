// The registry of analyses: each lives in a file of its own with its maker, and has one line
// here.
#include <array>

#include "transcription/transcriber.h"

namespace voxmelo::transcription {

// Each maker is defined in its analysis' own file.
std::unique_ptr<Transcriber> MakeClassicTranscriber();
std::unique_ptr<Transcriber> MakePreciseTranscriber();
std::unique_ptr<Transcriber> MakeLearnedTranscriber();

namespace {

struct Entry {
    const char* name;
    std::unique_ptr<Transcriber> (*make)();
};

// This order is the order of AnalysisNames and of the list in the UnknownAnalysis message.
constexpr std::array kAnalyses = {
    Entry{"classic", MakeClassicTranscriber},
    Entry{"precise", MakePreciseTranscriber},
    Entry{"learned", MakeLearnedTranscriber},
};

// The names are joined with commas, as in "classic, precise, learned".
std::string NameList() {
    std::string list;
    for (const Entry& entry : kAnalyses) {
        list += (list.empty() ? "" : ", ") + std::string(entry.name);
    }
    return list;
}

}  // namespace

UnknownAnalysis::UnknownAnalysis(const std::string& unknown)
    : std::invalid_argument("no analysis is called \"" + unknown + "\"; there are " + NameList()),
      name(unknown) {}

std::vector<std::string> AnalysisNames() {
    std::vector<std::string> names;
    for (const Entry& entry : kAnalyses) {
        names.emplace_back(entry.name);
    }
    return names;
}

// The name must match exactly, case included. Each call builds a new transcriber, and a maker may
// throw, as the learned one does when its model cannot be loaded.
std::unique_ptr<Transcriber> MakeTranscriber(std::string_view name) {
    for (const Entry& entry : kAnalyses) {
        if (name == entry.name) {
            return entry.make();
        }
    }
    // The exception keeps the unknown name and lists the known ones.
    throw UnknownAnalysis(std::string(name));
}

}  // namespace voxmelo::transcription
