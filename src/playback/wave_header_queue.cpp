/*
 * Holds the headers written to one device in write order and drains their bytes into the output.
 * frontConsumed_ tracks how far the front header has been copied and returns to 0 whenever the
 * front header leaves. Finish is the only step that sets WHDR_DONE and posts a notice; Clear drops
 * headers without either.
 */
#include "playback/wave_header_queue.h"

#include <algorithm>
#include <cstring>

namespace voxmelo {

bool WaveHeaderQueue::Contains(const WaveHeader& header) const {
    return std::find(queue_.begin(), queue_.end(), &header) != queue_.end();
}

bool WaveHeaderQueue::Prepare(WaveHeader& header) {
    if (Contains(header)) {
        return false;
    }
    header.flags |= WHDR_PREPARED;
    return true;
}

bool WaveHeaderQueue::Unprepare(WaveHeader& header) {
    if (Contains(header)) {
        return false;
    }
    header.flags &= ~WHDR_PREPARED;
    return true;
}

bool WaveHeaderQueue::Write(WaveHeader& header) {
    if ((header.flags & WHDR_PREPARED) == 0 || Contains(header)) {
        return false;
    }
    header.flags &= ~WHDR_DONE;
    queue_.push_back(&header);
    return true;
}

std::size_t WaveHeaderQueue::Consume(std::span<std::uint8_t> out) {
    std::size_t copied = 0;
    while (!queue_.empty()) {
        const WaveHeader& header = *queue_.front();
        // With 1000 bytes of room and a 600-byte front header already 200 consumed, 400 are copied
        // and the header finishes; the next header then gets the remaining 600 bytes of room.
        const std::size_t count =
            std::min<std::size_t>(out.size() - copied, header.bufferLength - frontConsumed_);
        if (count > 0) {
            std::memcpy(out.data() + copied, header.data + frontConsumed_, count);
        }
        copied += count;
        frontConsumed_ += static_cast<std::uint32_t>(count);
        // Stopping here means `out` is full. A header with bufferLength 0 copies nothing and
        // finishes at once.
        if (frontConsumed_ < header.bufferLength) {
            break;
        }
        Finish();
    }
    return copied;
}

void WaveHeaderQueue::FinishFront() {
    if (!queue_.empty()) {
        Finish();
    }
}

void WaveHeaderQueue::FinishAll() {
    while (!queue_.empty()) {
        Finish();
    }
}

void WaveHeaderQueue::Clear() {
    queue_.clear();
    frontConsumed_ = 0;
}

std::uint64_t WaveHeaderQueue::PendingBytes() const {
    std::uint64_t bytes = 0;
    for (const WaveHeader* header : queue_) {
        bytes += header->bufferLength;
    }
    // Only the front header can be partly consumed, so one subtraction gives the unconsumed total.
    return bytes - frontConsumed_;
}

// Callers check that the queue is not empty first.
void WaveHeaderQueue::Finish() {
    WaveHeader* header = queue_.front();
    queue_.pop_front();
    frontConsumed_ = 0;
    header->flags |= WHDR_DONE;
    window_.PostWaveOutDone(device_, header);
}

}  // namespace voxmelo
