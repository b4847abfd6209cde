// The wave file reader on any file: the open, then every block until the data is used up or a
// block falls short. Every failure is one of its messages, and the file is closed in the end.
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "playback/message_sink.h"
#include "playback/wave_file.h"
#include "workfiles/byte_source.h"

using namespace voxmelo;

namespace {

class RecordingSink final : public MessageSink {
  public:
    void ShowMessage(PlaybackMessage message) override {
        const int id = static_cast<int>(message);
        FUZZ_CHECK(id >= 120 && id <= 127);
        ids.push_back(id);
    }
    std::vector<int> ids;  // message numbers
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecordingSink messages;
    WaveFile file(messages, [&](const std::string&) {
        return std::make_unique<MemoryByteSource>(std::span(data, size));
    });

    const int opened = file.Open("fuzz.wav");
    if (opened != 0) {
        FUZZ_CHECK(messages.ids.size() == 1);
        const int id = messages.ids[0];
        FUZZ_CHECK(id == 123 || id == 125 || id == 126 || id == 127);
        FUZZ_CHECK(file.IsOpen());
    } else {
        FUZZ_CHECK(messages.ids.empty());
        std::vector<std::uint8_t> buffer(kWaveBlockBytes);
        WaveHeader header;
        header.data = buffer.data();
        std::uint64_t delivered = 0;
        while (file.ReadBlock(header)) {
            FUZZ_CHECK(header.bufferLength > 0 && header.bufferLength <= kWaveBlockBytes);
            delivered += header.bufferLength;
            FUZZ_CHECK(delivered <= size);
        }
        FUZZ_CHECK(delivered <= file.dataBytes());
        if (delivered == file.dataBytes()) {
            FUZZ_CHECK(messages.ids.empty());
        } else {
            // A block fell short; reading on reports it again and delivers nothing.
            FUZZ_CHECK(messages.ids == std::vector<int>{123});
            FUZZ_CHECK(!file.ReadBlock(header));
            FUZZ_CHECK(messages.ids == (std::vector<int>{123, 123}));
        }
    }

    // A second open while the first file is open changes nothing.
    messages.ids.clear();
    FUZZ_CHECK(file.Open("other.wav") == kWaveErrorCannotOpen);
    FUZZ_CHECK(messages.ids == std::vector<int>{124});
    FUZZ_CHECK(file.Close() == 0);
    FUZZ_CHECK(!file.IsOpen());
    return 0;
}
