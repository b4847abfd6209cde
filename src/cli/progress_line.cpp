/*
 * Prints one status line that rewrites itself after a carriage return on each Update, and the
 * destructor ends it with a newline if anything was shown. The short constructor binds it to
 * stderr, a terminal check and the steady clock; the long one takes all three from the caller.
 */
#include "cli/progress_line.h"

#include <unistd.h>

namespace voxmelo {

ProgressLine::ProgressLine(std::string label, bool quiet)
    : ProgressLine(std::move(label), quiet, stderr, ::isatty(STDERR_FILENO) == 1,
                   [] { return std::chrono::steady_clock::now(); }) {}

ProgressLine::ProgressLine(std::string label, bool quiet, std::FILE* out, bool terminal,
                           Clock clock)
    : label_(std::move(label)),
      silent_(quiet || !terminal),
      out_(out),
      clock_(std::move(clock)),
      start_(clock_()) {}

ProgressLine::~ProgressLine() {
    if (shown_) {
        std::fputc('\n', out_);
    }
}

void ProgressLine::Update(double fraction) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    Update(std::string(percent));
}

void ProgressLine::Update(const std::string& text) {
    // During the first second after construction nothing is printed, and a silent line never
    // prints.
    if (silent_ || clock_() - start_ < std::chrono::seconds(1)) {
        return;
    }
    shown_ = true;
    std::fprintf(out_, "\r%s: %s", label_.c_str(), text.c_str());
    std::fflush(out_);
}

}  // namespace voxmelo
