#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace voxmelo {

// A progress line on stderr that appears only on a terminal and only once a run has taken more
// than a second, so that quick runs stay silent and logs get no carriage-return updates. Quiet
// lines never appear.
class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    ProgressLine(std::string label, bool quiet);
    // Where the line goes, whether that is a terminal, and the time, for tests.
    ProgressLine(std::string label, bool quiet, std::FILE* out, bool terminal, Clock clock);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(double fraction);
    void Update(const std::string& text);

  private:
    std::string label_;
    bool silent_;
    std::FILE* out_;
    Clock clock_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace voxmelo
