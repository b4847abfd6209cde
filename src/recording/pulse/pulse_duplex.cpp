/*
 * Runs a PulseAudio threaded main loop with one record stream and, optionally, one playback
 * stream, and gives the caller blocking Read and Write. The callbacks only signal the loop. Each
 * public call takes the loop lock, checks states and buffers, and waits on the loop when it must,
 * so the caller sleeps while the loop thread talks to the server. Read cuts the server's fragments
 * into the requested sizes through unread_, and Write sends only as much as the server reports
 * writable. Close frees the streams, then the context, then the loop, and a second call returns at
 * once because loop_ is left null.
 */
#include "recording/pulse/pulse_duplex.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>

#include "workfiles/song_rate.h"

namespace voxmelo::recording {

namespace {

// At the song's rate, a take becomes the song without resampling.
constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, kSongRate, 1};
// In pa_buffer_attr, (uint32_t)-1 asks the server to choose that field itself.
constexpr std::uint32_t kAsServerLikes = std::uint32_t(-1);

std::string Named(const std::string& kind, const std::optional<std::string>& name) {
    return name ? "the " + kind + " " + *name : "the default " + kind;
}

// Every change the streams and the connection report wakes whoever waits on the loop.
void Wake(void* loop) {
    // The 0 means a waiter does not have to accept the signal before the loop thread goes on.
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}
void OnContext(pa_context*, void* loop) {
    Wake(loop);
}
void OnStream(pa_stream*, void* loop) {
    Wake(loop);
}
void OnStreamData(pa_stream*, std::size_t, void* loop) {
    Wake(loop);
}

// Holds the threaded loop's lock for one scope. The lock is needed for any call on the context or
// streams from outside the loop thread.
class LoopLock {
  public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseDuplex::PulseDuplex(const std::optional<std::string>& input,
                         const std::optional<std::string>& output, bool withOutput)
    : inputName_(Named("input", input)), outputName_(Named("output", output)) {
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Voxmelo");
    pa_context_set_state_callback(context_, OnContext, loop_);
    try {
        // The lock is held while connecting, so the state callback cannot signal before the wait
        // below. pa_threaded_mainloop_wait releases the lock while it sleeps.
        LoopLock lock(loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0) {
            throw DeviceFailure(std::string("no sound server: ") +
                                pa_strerror(pa_context_errno(context_)));
        }
        while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
                throw DeviceFailure(std::string("no sound server: ") +
                                    pa_strerror(pa_context_errno(context_)));
            }
            pa_threaded_mainloop_wait(loop_);
        }
        input_ = Open(true, input, inputName_);
        // The output plays from the moment it opens, so it opens last, just before the first
        // write.
        if (withOutput) {
            output_ = Open(false, output, outputName_);
        }
    } catch (...) {
        // The lock is already released by unwinding here, as pa_threaded_mainloop_stop in Close
        // requires. Close can handle streams that are still null.
        Close();
        throw;
    }
}

PulseDuplex::~PulseDuplex() {
    Close();
}

void PulseDuplex::Close() noexcept {
    if (loop_ == nullptr) {
        return;
    }
    // The loop thread stops first, so no callback runs while the streams and the context are
    // freed.
    pa_threaded_mainloop_stop(loop_);
    for (pa_stream* stream : {input_, output_}) {
        if (stream != nullptr) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

pa_stream* PulseDuplex::Open(bool record, const std::optional<std::string>& device,
                             const std::string& described) {
    pa_stream* stream = pa_stream_new(context_, record ? "Singing" : "Click", &kSpec, nullptr);
    pa_stream_set_state_callback(stream, OnStream, loop_);
    pa_buffer_attr attributes{kAsServerLikes, kAsServerLikes, kAsServerLikes, kAsServerLikes,
                              kAsServerLikes};
    const auto flags =
        pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY |
                          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    const char* name = device ? device->c_str() : nullptr;
    int result = 0;
    if (record) {
        // Asks for 10 ms fragments: pa_usec_to_bytes turns 10000 µs at kSpec's rate and float size
        // into bytes.
        attributes.fragsize = std::uint32_t(pa_usec_to_bytes(10000, &kSpec));
        pa_stream_set_read_callback(stream, OnStreamData, loop_);
        result = pa_stream_connect_record(stream, name, &attributes, flags);
    } else {
        // Never paused on an underrun: the output goes on in time, so that a click written
        // late is cut rather than every later click moved.
        attributes.tlength = std::uint32_t(pa_usec_to_bytes(200000, &kSpec));
        // With prebuf 0, playback starts at the first write instead of waiting for a filled
        // buffer.
        attributes.prebuf = 0;
        pa_stream_set_write_callback(stream, OnStreamData, loop_);
        result = pa_stream_connect_playback(stream, name, &attributes, flags, nullptr, nullptr);
    }
    // The state callback wakes this wait on every change. Failed and terminated states end the
    // wait with an error.
    while (result == 0 && pa_stream_get_state(stream) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            result = -1;
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    if (result != 0) {
        // The error code is read before the stream is unreferenced.
        const int error = pa_context_errno(context_);
        pa_stream_unref(stream);
        // PA_ERR_NOENTITY means the named device does not exist, so the message points to the
        // device listing instead of the raw server error.
        if (error == PA_ERR_NOENTITY) {
            throw DeviceFailure("there is no sound " + std::string(record ? "input" : "output") +
                                " named " + device.value_or("") + " (see voxmelo-cli devices" +
                                (record ? " --input" : "") + ")");
        }
        throw DeviceFailure(described + " cannot be opened: " + pa_strerror(error));
    }
    return stream;
}

void PulseDuplex::Check(pa_stream* stream, const std::string& described) const {
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        throw DeviceFailure("the sound server went away: " +
                            std::string(pa_strerror(pa_context_errno(context_))));
    }
    if (pa_stream_get_state(stream) != PA_STREAM_READY) {
        throw DeviceFailure(described + " failed: it went away");
    }
}

void PulseDuplex::Read(std::span<float> out) {
    LoopLock lock(loop_);
    std::size_t filled = 0;
    while (filled < out.size()) {
        // Leftovers from the last fragment are served first, so a caller's block can span
        // fragments.
        if (unreadFrom_ < unread_.size()) {
            const std::size_t count = std::min(out.size() - filled, unread_.size() - unreadFrom_);
            std::copy_n(unread_.begin() + std::ptrdiff_t(unreadFrom_), count,
                        out.begin() + std::ptrdiff_t(filled));
            unreadFrom_ += count;
            filled += count;
            continue;
        }
        Check(input_, inputName_);
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(input_, &data, &bytes) < 0) {
            throw DeviceFailure(inputName_ + " failed: " + pa_strerror(pa_context_errno(context_)));
        }
        // No data is buffered yet, so this sleeps until the read callback signals, then peeks
        // again.
        if (bytes == 0) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        // Mono float means one sample per frame, so bytes / sizeof(float) frames.
        unread_.assign(bytes / sizeof(float), 0.0f);  // a hole in the data reads as silence
        if (data != nullptr) {
            std::memcpy(unread_.data(), data, unread_.size() * sizeof(float));
        }
        unreadFrom_ = 0;
        // Releases the peeked fragment once it is copied. Only a peek that returned data may be
        // dropped.
        pa_stream_drop(input_);
    }
}

void PulseDuplex::Write(std::span<const float> samples) {
    if (output_ == nullptr) {
        return;
    }
    LoopLock lock(loop_);
    std::size_t done = 0;
    while (done < samples.size()) {
        Check(output_, outputName_);
        // Room is counted in samples. At 0, this waits for the write callback's signal.
        const std::size_t room = pa_stream_writable_size(output_) / sizeof(float);
        if (room == 0) {
            pa_threaded_mainloop_wait(loop_);
            continue;
        }
        const std::size_t count = std::min(room, samples.size() - done);
        // PA_SEEK_RELATIVE appends right after the previous write, so consecutive calls form one
        // gapless stream.
        if (pa_stream_write(output_, samples.data() + done, count * sizeof(float), nullptr, 0,
                            PA_SEEK_RELATIVE) < 0) {
            throw DeviceFailure(outputName_ +
                                " failed: " + pa_strerror(pa_context_errno(context_)));
        }
        done += count;
    }
}

double PulseDuplex::Latency(pa_stream* stream) {
    LoopLock lock(loop_);
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &latency, &negative) < 0) {
        // A failed query, for example before any timing information has arrived, reports 0.
        return 0.0;
    }
    // PulseAudio reports the magnitude and the sign separately, and a negative latency is kept
    // negative.
    return (negative ? -1.0 : 1.0) * double(latency) / 1e6;
}

// What was taken from the server but not yet read is part of the input's latency.
int PulseDuplex::rate() const {
    return static_cast<int>(kSpec.rate);
}

double PulseDuplex::InputLatency() {
    // Unread frames are turned to seconds by the stream rate. For example, 480 frames at 48000 add
    // 10 ms.
    return Latency(input_) + double(unread_.size() - unreadFrom_) / rate();
}

double PulseDuplex::OutputLatency() {
    // With no click stream, only the input latency counts.
    return output_ != nullptr ? Latency(output_) : 0.0;
}

}  // namespace voxmelo::recording
