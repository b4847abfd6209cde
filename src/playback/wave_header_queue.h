#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "playback/wave_out_device.h"

namespace voxmelo {

// The headers queued on one open device and the rules of their flags, shared by every
// WaveOutDevice implementation so that the back end and the test double agree:
// prepare and unprepare fail while a header is queued, a write needs a prepared header and
// clears WHDR_DONE, and a header leaves the queue only by being finished, which sets
// WHDR_DONE and posts its notice to the window.
class WaveHeaderQueue {
  public:
    WaveHeaderQueue(WaveOutHandle device, WaveOutWindow& window)
        : device_(device), window_(window) {}

    bool Prepare(WaveHeader& header);
    bool Unprepare(WaveHeader& header);
    bool Write(WaveHeader& header);

    // Copies queued sound, in queue order, into `out` and returns how many bytes were copied.
    // A header whose last byte has been copied is finished at once.
    std::size_t Consume(std::span<std::uint8_t> out);

    // Finishes the front header whole, however much of it was consumed.
    void FinishFront();

    // Finishes every queued header in queue order (a reset).
    void FinishAll();

    // Forgets the queued headers without finishing them (a close that found some queued).
    void Clear();

    bool empty() const { return queue_.empty(); }
    std::size_t size() const { return queue_.size(); }
    const WaveHeader* front() const { return queue_.empty() ? nullptr : queue_.front(); }
    bool Contains(const WaveHeader& header) const;
    // Bytes of the queued headers not consumed yet.
    std::uint64_t PendingBytes() const;

  private:
    void Finish();

    WaveOutHandle device_;
    WaveOutWindow& window_;
    std::deque<WaveHeader*> queue_;
    std::uint32_t frontConsumed_ = 0;  // bytes of the front header already consumed
};

}  // namespace voxmelo
