/*
 * Streams the file that the WaveFile has open to a WaveOutDevice through four header and buffer
 * pairs. The calls run in order: CreatePool and AllocBuffers at start-up; Query, Open and Start
 * for each playback; Refill for each done notice; Reset and Close to stop; FreePool at shutdown.
 * queued_ counts buffers handed to the device and not taken back. handle_ is the open device,
 * while lastHandle_ outlives Close so progress can still be read.
 */
#include "playback/wave_out.h"

#include <algorithm>
#include <new>

namespace voxmelo {

// ReadBlock fills up to kWaveBlockBytes into header.data, so a buffer of any other size could be
// overrun or left partly unused.
static_assert(WAVE_BUFFER_SIZE == kWaveBlockBytes, "a buffer holds one block of the reader");

WaveOutStreamer::WaveOutStreamer(WaveOutDevice& device, WaveFile& file, MessageSink& messages)
    : device_(device), file_(file), messages_(messages) {}

bool WaveOutStreamer::PoolComplete() const {
    return pool_ != nullptr && std::all_of(pool_->buffers.begin(), pool_->buffers.end(),
                                           [](const auto& buffer) { return buffer != nullptr; });
}

// A notice carrying a header outside this pool's array is ignored.
bool WaveOutStreamer::IsPoolHeader(const WaveHeader* header) const {
    return pool_ != nullptr && header >= pool_->headers.data() &&
           header < pool_->headers.data() + pool_->headers.size();
}

bool WaveOutStreamer::CreatePool() {
    pool_.reset(new (std::nothrow) Pool);
    if (pool_ == nullptr) {
        messages_.ShowMessage(PlaybackMessage::kHeapCreateFailed);
        return false;
    }
    return true;
}

bool WaveOutStreamer::AllocBuffers() {
    if (pool_ == nullptr) {
        messages_.ShowMessage(PlaybackMessage::kAllocationFailed);
        return false;
    }
    for (auto& buffer : pool_->buffers) {
        // The trailing () zero-fills each buffer. Buffers allocated before a failure are kept, and
        // PoolComplete then reports the pool as incomplete.
        buffer.reset(new (std::nothrow) std::uint8_t[WAVE_BUFFER_SIZE]());
        if (buffer == nullptr) {
            messages_.ShowMessage(PlaybackMessage::kAllocationFailed);
            return false;
        }
    }
    return true;
}

bool WaveOutStreamer::Query(unsigned int deviceId) {
    if (!device_.Query(deviceId, file_.format())) {
        messages_.ShowMessage(PlaybackMessage::kDeviceQueryFailed);
        return false;
    }
    return true;
}

bool WaveOutStreamer::Open(unsigned int deviceId, WaveOutWindow& window) {
    if (handle_ != 0) {
        messages_.ShowMessage(PlaybackMessage::kDeviceAlreadyOpen);
        return false;
    }
    handle_ = device_.Open(deviceId, file_.format(), window);
    if (handle_ == 0) {
        messages_.ShowMessage(PlaybackMessage::kDeviceOpenFailed);
        return false;
    }
    lastHandle_ = handle_;
    return true;
}

bool WaveOutStreamer::Start() {
    if (handle_ == 0) {
        // With no device open there is nothing to fill, which counts as success.
        return true;
    }
    queued_ = 0;
    // Start-up carries on after a failed allocation; playing without the pool would write
    // through null pointers.
    if (!PoolComplete()) {
        messages_.ShowMessage(PlaybackMessage::kAllocationFailed);
        return false;
    }
    for (int i = 0; i < WAVE_BUFFER_COUNT; ++i) {
        WaveHeader& header = pool_->headers[i];
        header.data = pool_->buffers[i].get();
        header.flags = 0;
        // A file with less data queues fewer buffers. For 100000 bytes, two buffers are queued,
        // queued_ is 2, and the third read returns false and ends start-up successfully.
        if (!file_.ReadBlock(header)) {
            return true;
        }
        if (!device_.Prepare(handle_, header)) {
            messages_.ShowMessage(PlaybackMessage::kBufferPrepareFailed);
            return false;
        }
        if (!device_.Write(handle_, header)) {
            messages_.ShowMessage(PlaybackMessage::kBufferWriteFailed);
            return false;
        }
        ++queued_;
    }
    return true;
}

bool WaveOutStreamer::Refill(WaveOutHandle device, WaveHeader* header) {
    // Reset sets queued_ to 0, so the notices posted by the reset itself end here.
    if (queued_ <= 0) {
        return false;  // a stop has taken every buffer back
    }
    // A notice from a device closed since is stale even when its header has finished again
    // on the device open now; that header's own notice follows and refills it.
    if (device != handle_ || !IsPoolHeader(header)) {
        return false;
    }
    if ((header->flags & WHDR_DONE) == 0 || (header->flags & WHDR_PREPARED) == 0) {
        return false;  // queued again since this notice was posted
    }
    // Only a successful unprepare counts the buffer as taken back.
    if (device_.Unprepare(device, *header)) {
        --queued_;
    } else {
        messages_.ShowMessage(PlaybackMessage::kBufferUnprepareFailed);
    }
    // When the data is used up, queued_ falls with each returned buffer until AllBuffersDone
    // reports true.
    if (!file_.ReadBlock(*header)) {
        return false;  // the data is used up: the buffer stays out
    }
    header->flags = 0;
    if (!device_.Prepare(handle_, *header)) {
        messages_.ShowMessage(PlaybackMessage::kBufferPrepareFailed);
    }
    const bool written = device_.Write(handle_, *header);
    if (!written) {
        messages_.ShowMessage(PlaybackMessage::kBufferWriteFailed);
    }
    ++queued_;
    return written;
}

void WaveOutStreamer::Reset() {
    if (handle_ == 0) {
        return;
    }
    if (!device_.Reset(handle_)) {
        messages_.ShowMessage(PlaybackMessage::kStopFailed);
    }
    if (pool_ != nullptr) {
        for (WaveHeader& header : pool_->headers) {
            // By the device's contract a reset gives back every queued header as done. Headers
            // that were never written, or were already unprepared, are skipped.
            if ((header.flags & WHDR_PREPARED) != 0 && (header.flags & WHDR_DONE) != 0 &&
                !device_.Unprepare(handle_, header)) {
                messages_.ShowMessage(PlaybackMessage::kBufferUnprepareFailed);
            }
        }
    }
    // Zeroing queued_ marks the stop, so Refill drops the notices that arrive after it.
    queued_ = 0;
}

bool WaveOutStreamer::Close() {
    if (handle_ == 0) {
        return true;
    }
    // handle_ is cleared before the call, so the streamer counts as closed even when the close
    // fails, matching the device forgetting the handle either way.
    const WaveOutHandle handle = handle_;
    handle_ = 0;
    if (!device_.Close(handle)) {
        messages_.ShowMessage(PlaybackMessage::kDeviceCloseFailed);
        return false;
    }
    return true;
}

void WaveOutStreamer::FreePool() {
    pool_.reset();
}

std::uint64_t WaveOutStreamer::PlayedBytes() const {
    // lastHandle_ is used so progress can still be read while a closed device plays out its sound.
    return lastHandle_ != 0 ? device_.PlayedBytes(lastHandle_) : 0;
}

std::chrono::microseconds WaveOutStreamer::OutputLatency() const {
    return lastHandle_ != 0 ? device_.OutputLatency(lastHandle_) : std::chrono::microseconds(0);
}

}  // namespace voxmelo
