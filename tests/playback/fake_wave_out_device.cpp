#include "fake_wave_out_device.h"

#include <algorithm>
#include <sstream>

#include "playback/wave_out.h"

namespace voxmelo::testing {

namespace {

// The header's place in the streamer's pool: "#0" to "#3".
std::string HeaderName(const WaveHeader* header) {
    const auto found = std::find(g_apWaveHdr.begin(), g_apWaveHdr.end(), header);
    std::ostringstream name;
    name << '#';
    if (found != g_apWaveHdr.end()) {
        name << found - g_apWaveHdr.begin();
    } else {
        name << '?';
    }
    return name.str();
}

std::string DeviceCall(const char* call, unsigned int deviceId) {
    std::ostringstream text;
    text << call << ' ' << static_cast<int>(deviceId);
    return text.str();
}

}  // namespace

void FakeWaveOutDevice::Record(const std::string& call, WaveOutHandle device,
                               const WaveHeader* header) {
    std::ostringstream text;
    text << call << " h" << device;
    if (header != nullptr) {
        text << ' ' << HeaderName(header);
    }
    calls.push_back(text.str());
}

WaveHeaderQueue* FakeWaveOutDevice::Find(WaveOutHandle device) {
    const auto found = open_.find(device);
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
    queue->FinishAll();
    return true;
}

bool FakeWaveOutDevice::Close(WaveOutHandle device) {
    Record("Close", device, nullptr);
    const bool known = open_.erase(device) != 0;
    return known && !failClose;
}

bool FakeWaveOutDevice::FinishNext() {
    if (open_.empty() || open_.rbegin()->second->empty()) {
        return false;
    }
    open_.rbegin()->second->FinishFront();
    return true;
}

std::size_t FakeWaveOutDevice::Queued() const {
    return open_.empty() ? 0 : open_.rbegin()->second->size();
}

std::vector<std::string> FakeWaveOutDevice::CallsSince(std::size_t from) const {
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
}

}  // namespace voxmelo::testing
