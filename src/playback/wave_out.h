#pragma once

#include <array>
#include <cstdint>

#include "playback/wave_header.h"
#include "playback/wave_heap.h"
#include "playback/wave_out_device.h"

// The output streamer: plays the file that the wave file reader has open through four 64 KB
// buffers on the bound WaveOutDevice (playback/playback_binding.h). Module-level state, UI
// thread only. Failures are shown through the bound MessageSink (messages 110 to 119).
namespace voxmelo {

inline constexpr int WAVE_BUFFER_COUNT = 4;
inline constexpr std::uint32_t WAVE_BUFFER_SIZE = 65536;

extern WaveHeap* g_hWaveHeap;                                   // holds the pool
extern std::array<WaveHeader*, WAVE_BUFFER_COUNT> g_apWaveHdr;  // header i describes buffer i
extern std::array<std::uint8_t*, WAVE_BUFFER_COUNT> g_apWaveBuf;
extern WaveOutHandle g_hWaveOut;    // the open device; 0 when closed
extern std::int32_t g_nWaveQueued;  // buffers handed to the device and not yet taken back

// Start-up, in this order: InitWaveHeap, AllocWaveBuffers, InitWaveFile, InitWaveOut.
bool InitWaveHeap();      // message 110 on failure
bool AllocWaveBuffers();  // four zero-filled headers and buffers; message 111 on failure
void InitWaveOut();       // device closed, count and bytes read 0

// The play commands' start, after OpenWaveFile.
bool QueryWaveOut(unsigned int deviceId);                        // message 112
bool OpenWaveOut(unsigned int deviceId, WaveOutWindow& window);  // messages 115, 113
bool StartWaveOut();  // the first fill of up to four buffers; messages 111, 116, 118

// A buffer-done notice from the device: takes the header back and, while blocks remain,
// refills and requeues it. Returns true when it was requeued. Stale notices (after a stop, for
// another device, or for a header queued again) change nothing.
bool RefillWaveOut(WaveOutHandle device, WaveHeader* header);

void ResetWaveOut();        // stops and takes every buffer back; messages 119, 117
bool CloseWaveOut();        // message 114
bool IsWaveOutOpen();       // g_hWaveOut is set
bool AllWaveBuffersDone();  // g_nWaveQueued <= 0

// Shutdown, after ResetWaveOut, CloseWaveFile and CloseWaveOut.
void FreeWaveBuffers();
void DestroyWaveHeap();

}  // namespace voxmelo
