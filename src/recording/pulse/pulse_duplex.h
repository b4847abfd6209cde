#pragma once

#include <optional>
#include <string>
#include <vector>

#include "recording/take_recorder.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace voxmelo::recording {

// A take's input and output on the sound server: mono 32-bit float streams at the song's
// rate (the server converts from what the devices give), the input in fragments of 10 ms, the
// output kept up to 200 ms ahead. Neither stream follows its device elsewhere: a device that goes
// away fails the take rather than carrying on with another. An input or output of
// std::nullopt is the server's default.
class PulseDuplex final : public SoundDuplex {
  public:
    // withOutput false: no output stream (a take without a click). Throws DeviceFailure naming
    // the device that cannot be opened and why.
    PulseDuplex(const std::optional<std::string>& input, const std::optional<std::string>& output,
                bool withOutput);
    ~PulseDuplex() override;
    PulseDuplex(const PulseDuplex&) = delete;
    PulseDuplex& operator=(const PulseDuplex&) = delete;

    int rate() const override;
    void Read(std::span<float> out) override;
    void Write(std::span<const float> samples) override;
    double InputLatency() override;
    double OutputLatency() override;

  private:
    pa_stream* Open(bool record, const std::optional<std::string>& device,
                    const std::string& described);
    // Throws DeviceFailure when the stream or the connection has failed.
    void Check(pa_stream* stream, const std::string& described) const;
    double Latency(pa_stream* stream);
    void Close() noexcept;

    std::string inputName_;
    std::string outputName_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* input_ = nullptr;
    pa_stream* output_ = nullptr;
    std::vector<float> unread_;  // of the fragment read last, what Read has not given yet
    std::size_t unreadFrom_ = 0;
};

}  // namespace voxmelo::recording
