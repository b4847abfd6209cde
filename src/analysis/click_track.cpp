#include "analysis/click_track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "analysis/music_timing.h"
#include "workfiles/byte_sink.h"
#include "workfiles/byte_source.h"
#include "workfiles/file_error.h"
#include "workfiles/stereo_frames.h"
#include "workfiles/wav_layout.h"

namespace voxmelo {

namespace {

constexpr std::size_t kSongBlockBytes = 65536;
constexpr std::size_t kMixBlockBytes = 2 * kSongBlockBytes;

// Frame at which each entry's click starts: milliseconds in samples minus the timing shift,
// truncated. Far-off values are clamped; no frame can reach them anyway.
std::array<std::int64_t, kBeatEntries> ClickFrames(const BeatTable& beats, int clickTiming) {
    std::array<std::int64_t, kBeatEntries> frames{};
    for (int k = 0; k < kBeatEntries; ++k) {
        const double position = beats[k] * kSamplesPerMs - clickTiming * kClickShiftSamplesPerUnit;
        frames[k] =
            static_cast<std::int64_t>(std::trunc(std::clamp(position, -kFarSamples, kFarSamples)));
    }
    return frames;
}

// The click channel, frame by frame: a tap whose frame comes up starts the click unless one is
// playing; a click plays kClickBytesPlayed bytes, then one silent frame re-arms it, and a tap
// due on that frame is lost. Taps are looked for in table order only, so a tap whose frame has
// passed holds back every later one. Fill runs this in spans rather than single frames.
class ClickChannel {
  public:
    ClickChannel(const std::array<std::int64_t, kBeatEntries>& frames, const ClickSample& click)
        : frames_(frames), click_(click) {}

    // The next frames' click samples, 2 bytes a frame.
    void Fill(std::span<std::uint8_t> out) {
        const std::size_t count = out.size() / 2;
        for (std::size_t i = 0; i < count;) {
            if (armed_ && clickByte_ < kClickBytesPlayed) {
                const std::size_t run = std::min<std::size_t>(
                    count - i, std::size_t(kClickBytesPlayed - clickByte_) / 2);
                std::memcpy(out.data() + 2 * i, click_.data() + clickByte_, 2 * run);
                TakeTapsBefore(frame_ + std::int64_t(run));  // they change nothing while armed
                clickByte_ += 2 * int(run);
                frame_ += std::int64_t(run);
                i += run;
            } else if (armed_) {
                TakeTapsBefore(frame_ + 1);
                armed_ = false;
                clickByte_ = 0;
                out[2 * i] = out[2 * i + 1] = 0;
                ++frame_;
                ++i;
            } else {
                const std::int64_t next = NextTapFrame();
                const std::size_t run =
                    std::min<std::size_t>(count - i, std::uint64_t(next - frame_));
                std::fill_n(out.data() + 2 * i, 2 * run, std::uint8_t{0});
                frame_ += std::int64_t(run);
                i += run;
                if (i < count) {  // the tap's frame: the click starts on it
                    ++tap_;
                    armed_ = true;
                    out[2 * i] = click_[0];
                    out[2 * i + 1] = click_[1];
                    clickByte_ = 2;
                    ++frame_;
                    ++i;
                }
            }
        }
    }

  private:
    // The frame of the next tap still to come; far away when none can come.
    std::int64_t NextTapFrame() const {
        if (tap_ < kBeatEntries && frames_[tap_] >= frame_) {
            return frames_[tap_];
        }
        return std::numeric_limits<std::int64_t>::max();
    }

    // Takes the taps that come up, one per frame, from frame_ to just before `end`.
    void TakeTapsBefore(std::int64_t end) {
        for (std::int64_t from = frame_;
             tap_ < kBeatEntries && frames_[tap_] >= from && frames_[tap_] < end; ++tap_) {
            from = frames_[tap_] + 1;
        }
    }

    const std::array<std::int64_t, kBeatEntries>& frames_;
    const ClickSample& click_;
    std::int64_t frame_ = 0;
    int tap_ = 1;
    bool armed_ = false;
    int clickByte_ = 0;
};

}  // namespace

std::uint64_t MixDataBytes(const ByteSource& song, const SampleData& data) {
    const std::uint64_t bytes = 2 * data.bytes;
    if (bytes > kMaxStereoDataBytes) {
        throw InputError(song.Name(), "holds " + std::to_string(data.bytes) +
                                          " bytes of samples; a stereo mix of them would not "
                                          "fit a WAV file");
    }
    return bytes;
}

void WriteClickTrack(const ByteSource& song, const SampleData& data, const ClickTrackInput& input,
                     ByteSink& out, const std::function<void(double)>& progress) {
    const std::uint64_t mixBytes = MixDataBytes(song, data);
    out.Write(MakeStereoHeader(static_cast<std::uint32_t>(mixBytes)));

    const auto clickFrames = ClickFrames(*input.beats, input.clickTiming);
    ClickChannel clicks(clickFrames, *input.click);
    // Written whole before use, so left uninitialised.
    const auto songBlock = std::make_unique_for_overwrite<std::uint8_t[]>(kSongBlockBytes);
    const auto clickBlock = std::make_unique_for_overwrite<std::uint8_t[]>(kSongBlockBytes);
    const auto mixBlock = std::make_unique_for_overwrite<std::uint8_t[]>(kMixBlockBytes);
    const std::span song16(songBlock.get(), kSongBlockBytes);
    const std::span click16(clickBlock.get(), kSongBlockBytes);
    const std::span mix(mixBlock.get(), kMixBlockBytes);
    const std::uint64_t fullBlocks = mixBytes / kMixBlockBytes;
    const std::uint64_t firstByte = data.offset + 2 * static_cast<std::uint64_t>(input.startSample);

    for (std::uint64_t block = 0; block <= fullBlocks; ++block) {
        song.ReadZeroFilled(firstByte + kSongBlockBytes * block, song16);
        const bool last = block == fullBlocks;
        // The final block carries no click.
        if (last) {
            std::fill(click16.begin(), click16.end(), std::uint8_t{0});
        } else {
            clicks.Fill(click16);
        }
        InterleaveStereo(song16, click16, mix);
        out.Write(mix.first(last ? mixBytes % kMixBlockBytes : kMixBlockBytes));
        if (progress) {
            progress(double(block + 1) / double(fullBlocks + 1));
        }
    }
}

}  // namespace voxmelo
