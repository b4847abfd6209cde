#include "playback/wave_out.h"

#include <algorithm>
#include <new>

#include "playback/playback_binding.h"
#include "playback/wave_file.h"

namespace voxmelo {

static_assert(WAVE_BUFFER_SIZE == kWaveBlockBytes, "a buffer holds one block of the reader");

WaveHeap* g_hWaveHeap = nullptr;
std::array<WaveHeader*, WAVE_BUFFER_COUNT> g_apWaveHdr{};
std::array<std::uint8_t*, WAVE_BUFFER_COUNT> g_apWaveBuf{};
WaveOutHandle g_hWaveOut = 0;
std::int32_t g_nWaveQueued = 0;

namespace {

bool PoolComplete() {
    return std::none_of(g_apWaveHdr.begin(), g_apWaveHdr.end(),
                        [](const WaveHeader* header) { return header == nullptr; }) &&
           std::none_of(g_apWaveBuf.begin(), g_apWaveBuf.end(),
                        [](const std::uint8_t* buffer) { return buffer == nullptr; });
}

bool IsPoolHeader(const WaveHeader* header) {
    return header != nullptr &&
           std::find(g_apWaveHdr.begin(), g_apWaveHdr.end(), header) != g_apWaveHdr.end();
}

}  // namespace

bool InitWaveHeap() {
    g_apWaveHdr.fill(nullptr);
    g_apWaveBuf.fill(nullptr);
    delete g_hWaveHeap;
    g_hWaveHeap = new (std::nothrow) WaveHeap;
    if (g_hWaveHeap == nullptr) {
        ShowPlaybackMessage(110);
        return false;
    }
    return true;
}

bool AllocWaveBuffers() {
    for (int i = 0; i < WAVE_BUFFER_COUNT; ++i) {
        void* header = g_hWaveHeap != nullptr ? g_hWaveHeap->Allocate(sizeof(WaveHeader)) : nullptr;
        if (header == nullptr) {
            ShowPlaybackMessage(111);
            return false;
        }
        g_apWaveHdr[i] = new (header) WaveHeader{};
        void* buffer = g_hWaveHeap->Allocate(WAVE_BUFFER_SIZE);
        if (buffer == nullptr) {
            ShowPlaybackMessage(111);
            return false;
        }
        g_apWaveBuf[i] = static_cast<std::uint8_t*>(buffer);
    }
    return true;
}

void InitWaveOut() {
    g_hWaveOut = 0;
    g_nWaveQueued = 0;
    g_cbWaveRead = 0;
}

bool QueryWaveOut(unsigned int deviceId) {
    WaveOutDevice* device = BoundWaveOutDevice();
    if (device == nullptr || !device->Query(deviceId, g_waveFormat)) {
        ShowPlaybackMessage(112);
        return false;
    }
    return true;
}

bool OpenWaveOut(unsigned int deviceId, WaveOutWindow& window) {
    if (g_hWaveOut != 0) {
        ShowPlaybackMessage(115);
        return false;
    }
    WaveOutDevice* device = BoundWaveOutDevice();
    g_hWaveOut = device != nullptr ? device->Open(deviceId, g_waveFormat, window) : 0;
    if (g_hWaveOut == 0) {
        ShowPlaybackMessage(113);
        return false;
    }
    return true;
}

bool StartWaveOut() {
    if (g_hWaveOut == 0) {
        return true;
    }
    g_nWaveQueued = 0;
    g_cbWaveRead = 0;
    // Start-up carries on after a failed allocation; playing without the pool would write
    // through null pointers.
    if (!PoolComplete()) {
        ShowPlaybackMessage(111);
        return false;
    }
    WaveOutDevice* device = BoundWaveOutDevice();
    for (int i = 0; i < WAVE_BUFFER_COUNT; ++i) {
        WaveHeader& header = *g_apWaveHdr[i];
        header.data = g_apWaveBuf[i];
        header.user = 0;
        header.flags = 0;
        header.loops = 0;
        if (!ReadWaveBlock(header)) {
            return true;
        }
        if (device == nullptr || !device->Prepare(g_hWaveOut, header)) {
            ShowPlaybackMessage(116);
            return false;
        }
        if (!device->Write(g_hWaveOut, header)) {
            ShowPlaybackMessage(118);
            return false;
        }
        ++g_nWaveQueued;
    }
    return true;
}

bool RefillWaveOut(WaveOutHandle device, WaveHeader* header) {
    if (g_nWaveQueued <= 0) {
        return false;  // a stop has taken every buffer back
    }
    // A notice from a device closed since is stale even when its header has finished again
    // on the device open now; that header's own notice follows and refills it.
    if (device != g_hWaveOut || !IsPoolHeader(header)) {
        return false;
    }
    if ((header->flags & WHDR_DONE) == 0 || (header->flags & WHDR_PREPARED) == 0) {
        return false;  // queued again since this notice was posted
    }
    WaveOutDevice* output = BoundWaveOutDevice();
    if (output != nullptr && output->Unprepare(device, *header)) {
        --g_nWaveQueued;
    } else {
        ShowPlaybackMessage(117);
    }
    if (!ReadWaveBlock(*header)) {
        return false;  // the data is used up: the buffer stays out
    }
    header->flags = 0;
    if (output == nullptr || !output->Prepare(g_hWaveOut, *header)) {
        ShowPlaybackMessage(116);
    }
    const bool written = output != nullptr && output->Write(g_hWaveOut, *header);
    if (!written) {
        ShowPlaybackMessage(118);
    }
    ++g_nWaveQueued;
    return written;
}

void ResetWaveOut() {
    if (g_hWaveOut == 0) {
        return;
    }
    WaveOutDevice* device = BoundWaveOutDevice();
    if (device == nullptr || !device->Reset(g_hWaveOut)) {
        ShowPlaybackMessage(119);
    }
    for (WaveHeader* header : g_apWaveHdr) {
        if (header != nullptr && (header->flags & WHDR_PREPARED) != 0 &&
            (header->flags & WHDR_DONE) != 0) {
            if (device == nullptr || !device->Unprepare(g_hWaveOut, *header)) {
                ShowPlaybackMessage(117);
            }
        }
    }
    g_nWaveQueued = 0;
}

bool CloseWaveOut() {
    if (g_hWaveOut == 0) {
        return true;
    }
    const WaveOutHandle handle = g_hWaveOut;
    g_hWaveOut = 0;
    WaveOutDevice* device = BoundWaveOutDevice();
    if (device == nullptr || !device->Close(handle)) {
        ShowPlaybackMessage(114);
        return false;
    }
    return true;
}

bool IsWaveOutOpen() {
    return g_hWaveOut != 0;
}

bool AllWaveBuffersDone() {
    return g_nWaveQueued <= 0;
}

void FreeWaveBuffers() {
    for (int i = 0; i < WAVE_BUFFER_COUNT; ++i) {
        if (g_apWaveHdr[i] != nullptr && g_hWaveHeap != nullptr) {
            g_hWaveHeap->Free(g_apWaveHdr[i]);
        }
        g_apWaveHdr[i] = nullptr;
        if (g_apWaveBuf[i] != nullptr && g_hWaveHeap != nullptr) {
            g_hWaveHeap->Free(g_apWaveBuf[i]);
        }
        g_apWaveBuf[i] = nullptr;
    }
}

void DestroyWaveHeap() {
    delete g_hWaveHeap;
    g_hWaveHeap = nullptr;
    // Whatever was still allocated went with the heap.
    g_apWaveHdr.fill(nullptr);
    g_apWaveBuf.fill(nullptr);
}

}  // namespace voxmelo
