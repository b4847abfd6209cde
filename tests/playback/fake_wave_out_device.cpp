/*
 * Fake wave-output device for playback tests. Every call is logged as text in calls before its
 * failure flag is consulted, so failed calls still appear in the log. Each opened handle owns a
 * WaveHeaderQueue, built with the window given at Open, which decides whether Prepare, Unprepare
 * and Write succeed. A written buffer stays queued until the test calls FinishNext, which also
 * counts its bytes as played, while Reset returns all queued buffers without counting them.
 * FinishNext and Queued only look at the highest open handle.
 */
#include "fake_wave_out_device.h"

#include <algorithm>
#include <sstream>

namespace voxmelo::testing {

namespace {

// The id is printed as a signed int, so an unsigned -1 shows as "Query -1".
std::string DeviceCall(const char* call, unsigned int deviceId) {
    std::ostringstream text;
    text << call << ' ' << static_cast<int>(deviceId);
    return text.str();
}

}  // namespace

std::string FakeWaveOutDevice::HeaderName(const WaveHeader* header) {
    // The streamer takes its headers into use in pool order, so the order in which the
    // device first sees them is their place in the pool.
    std::ostringstream name;
    // emplace keeps an existing entry, so a header seen again keeps its number; a new header gets
    // the count so far, making the first #0 and the second #1.
    name << '#' << headerNumbers_.emplace(header, headerNumbers_.size()).first->second;
    return name.str();
}

void FakeWaveOutDevice::Record(const std::string& call, WaveOutHandle device,
                               const WaveHeader* header) {
    std::ostringstream text;
    // For example "Prepare h1 #0"; Reset and Close pass no header and log just "Reset h1".
    text << call << " h" << device;
    if (header != nullptr) {
        text << ' ' << HeaderName(header);
    }
    calls.push_back(text.str());
}

WaveHeaderQueue* FakeWaveOutDevice::Find(WaveOutHandle device) {
    const auto found = open_.find(device);
    // Null for a handle that was never opened or is already closed, which makes the calls below
    // fail.
    return found != open_.end() ? found->second.get() : nullptr;
}

bool FakeWaveOutDevice::Query(unsigned int deviceId, const WaveFormat&) {
    calls.push_back(DeviceCall("Query", deviceId));
    return !refuseFormat;
}

WaveOutHandle FakeWaveOutDevice::Open(unsigned int deviceId, const WaveFormat& format,
                                      WaveOutWindow& window) {
    if (failOpen) {
        calls.push_back(DeviceCall("Open", deviceId) + " failed");
        // 0 signals failure; real handles start at 1 because lastHandle_ is incremented before
        // use.
        return 0;
    }
    const WaveOutHandle handle = ++lastHandle_;
    calls.push_back(DeviceCall("Open", deviceId) + " h" + std::to_string(handle));
    open_.emplace(handle, std::make_unique<WaveHeaderQueue>(handle, window));
    openedFormat = format;
    return handle;
}

bool FakeWaveOutDevice::Prepare(WaveOutHandle device, WaveHeader& header) {
    Record("Prepare", device, &header);
    WaveHeaderQueue* queue = Find(device);
    // Short-circuits: with failPrepare set, or an unknown handle, the queue is never asked.
    return !failPrepare && queue != nullptr && queue->Prepare(header);
}

bool FakeWaveOutDevice::Unprepare(WaveOutHandle device, WaveHeader& header) {
    Record("Unprepare", device, &header);
    WaveHeaderQueue* queue = Find(device);
    return !failUnprepare && queue != nullptr && queue->Unprepare(header);
}

bool FakeWaveOutDevice::Write(WaveOutHandle device, WaveHeader& header) {
    Record("Write", device, &header);
    calls.back() += ' ';
    calls.back() += std::to_string(header.bufferLength);
    WaveHeaderQueue* queue = Find(device);
    // A refused write leaves played and writtenLengths untouched, though the logged line already
    // carries the length.
    if (failWrite || queue == nullptr || !queue->Write(header)) {
        return false;
    }
    played.insert(played.end(), header.data, header.data + header.bufferLength);
    writtenLengths.push_back(header.bufferLength);
    return true;
}

bool FakeWaveOutDevice::Reset(WaveOutHandle device) {
    Record("Reset", device, nullptr);
    WaveHeaderQueue* queue = Find(device);
    if (failReset || queue == nullptr) {
        return false;
    }
    // The queue hands back every queued buffer without adding to playedBytes_, so they count as
    // unplayed.
    queue->FinishAll();
    return true;
}

bool FakeWaveOutDevice::Close(WaveOutHandle device) {
    Record("Close", device, nullptr);
    // The handle is erased first, so with failClose set it is still forgotten even though false is
    // returned; an unknown handle also returns false.
    const bool known = open_.erase(device) != 0;
    return known && !failClose;
}

bool FakeWaveOutDevice::FinishNext() {
    // rbegin is the highest handle, which is the one opened last, since handles only grow.
    if (open_.empty() || open_.rbegin()->second->empty()) {
        return false;
    }
    WaveHeaderQueue& queue = *open_.rbegin()->second;
    // The length is read before FinishFront, while the header is still at the front.
    playedBytes_[open_.rbegin()->first] += queue.front()->bufferLength;
    queue.FinishFront();
    return true;
}

std::uint64_t FakeWaveOutDevice::PlayedBytes(WaveOutHandle device) const {
    const auto found = playedBytes_.find(device);
    return found != playedBytes_.end() ? found->second : 0;
}

std::size_t FakeWaveOutDevice::Queued() const {
    return open_.empty() ? 0 : open_.rbegin()->second->size();
}

std::vector<std::string> FakeWaveOutDevice::CallsSince(std::size_t from) const {
    // from is clamped, so asking past the end yields an empty list.
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
}

}  // namespace voxmelo::testing
