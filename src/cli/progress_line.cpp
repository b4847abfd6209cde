#include "cli/progress_line.h"

#include <cstdio>

namespace voxmelo {

ProgressLine::ProgressLine(std::string label, bool quiet)
    : label_(std::move(label)), quiet_(quiet), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
    if (shown_) {
        std::fputc('\n', stderr);
    }
}

void ProgressLine::Update(double fraction) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    Update(std::string(percent));
}

void ProgressLine::Update(const std::string& text) {
    if (quiet_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) {
        return;
    }
    shown_ = true;
    std::fprintf(stderr, "\r%s: %s", label_.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace voxmelo
