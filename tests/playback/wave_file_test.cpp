#include "playback/wave_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_wave_out_device.h"
#include "playback/playback_binding.h"
#include "temp_dir.h"
#include "wav_bytes.h"

namespace voxmelo {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::ChunkStating;
using testing::PatternBytes;
using testing::PcmFormat;
using testing::Riff;

class WaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BindPlayback(nullptr, &messages_);
        InitWaveFile();
        g_cbWaveRead = 0;
    }
    void TearDown() override {
        CloseWaveFile();
        SetWaveFileOpener(nullptr);
        BindPlayback(nullptr, nullptr);
    }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_.File(name);
        testing::WriteBytes(path, bytes);
        return path;
    }

    // Reads blocks until ReadWaveBlock says no; returns their lengths and appends the bytes.
    std::vector<std::uint32_t> ReadAllBlocks(Bytes& data) {
        std::vector<std::uint8_t> buffer(kWaveBlockBytes);
        std::vector<std::uint32_t> lengths;
        WaveHeader header;
        header.data = buffer.data();
        while (ReadWaveBlock(header)) {
            lengths.push_back(header.bufferLength);
            data.insert(data.end(), buffer.begin(), buffer.begin() + header.bufferLength);
        }
        return lengths;
    }

    testing::TempDir dir_;
    testing::RecordingMessages messages_;
};

struct FormatChunkCase {
    const char* name;
    std::size_t size;
};

class FormatChunkSize : public WaveFileTest,
                        public ::testing::WithParamInterface<FormatChunkCase> {};

// Only the first 18 bytes of "fmt " are kept, the rest of g_waveFormat stays zero, and the
// reader then finds "data" behind the whole chunk.
TEST_P(FormatChunkSize, CopiesAtMost18BytesAndSkipsTheRest) {
    const Bytes format = PatternBytes(GetParam().size, 7);
    const Bytes data = PatternBytes(10, 9);
    const std::string path =
        Write("f.wav", Riff("WAVE", {Chunk("fmt ", format), Chunk("data", data)}));

    ASSERT_EQ(OpenWaveFile(path), 0);
    EXPECT_TRUE(messages_.shown.empty());
    const std::size_t kept = std::min<std::size_t>(GetParam().size, 18);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(g_waveFormat.bytes[i], i < kept ? format[i] : 0) << "byte " << i;
    }
    EXPECT_EQ(g_cbWaveData, data.size());
    Bytes read;
    ReadAllBlocks(read);
    EXPECT_EQ(read, data);
}

INSTANTIATE_TEST_SUITE_P(WaveFile, FormatChunkSize,
                         ::testing::Values(FormatChunkCase{"Pcm16", 16},
                                           FormatChunkCase{"Extended18", 18},
                                           FormatChunkCase{"Extensible40", 40},
                                           FormatChunkCase{"Short14", 14},
                                           FormatChunkCase{"Odd17", 17}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveFileTest, A16ByteFormatLeavesTheExtraSizeZeroAfterAnotherFile) {
    // The zero-filling happens on every open, not only at start-up.
    Bytes longFormat = PcmFormat(2, 48000, 16);
    longFormat.push_back(0x22);
    longFormat.push_back(0x11);
    ASSERT_EQ(OpenWaveFile(Write(
                  "a.wav", Riff("WAVE", {Chunk("fmt ", longFormat), Chunk("data", Bytes(4))}))),
              0);
    EXPECT_EQ(g_waveFormat.extraSize(), 0x1122);
    CloseWaveFile();
    ASSERT_EQ(OpenWaveFile(Write("b.wav", testing::MonoWav(Bytes(4)))), 0);
    EXPECT_EQ(g_waveFormat.extraSize(), 0);
    EXPECT_EQ(g_waveFormat.channels(), 1);
    EXPECT_EQ(g_waveFormat.samplesPerSec(), 44100u);
    EXPECT_EQ(g_waveFormat.blockAlign(), 2);
    EXPECT_EQ(g_waveFormat.bitsPerSample(), 16);
}

TEST_F(WaveFileTest, SkipsAnOddSizedChunkAndItsPadByteBeforeData) {
    const Bytes data = PatternBytes(6, 3);
    const std::string path =
        Write("odd.wav",
              Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 44100, 16)),
                            Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}), Chunk("data", data)}));
    ASSERT_EQ(OpenWaveFile(path), 0);
    Bytes read;
    ReadAllBlocks(read);
    EXPECT_EQ(read, data);
}

struct RefusedCase {
    const char* name;
    Bytes file;
    int message;
    int code;
};

class RefusedFile : public WaveFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each refusal shows its one message, returns its code and leaves the file open for the
// caller's clean-up.
TEST_P(RefusedFile, ShowsItsMessageAndLeavesTheFileOpen) {
    const std::string path = Write("bad.wav", GetParam().file);
    EXPECT_EQ(OpenWaveFile(path), GetParam().code);
    EXPECT_EQ(messages_.shown, std::vector<int>{GetParam().message});
    EXPECT_NE(g_hWaveFile, nullptr);
    EXPECT_EQ(CloseWaveFile(), 0);
    EXPECT_EQ(g_hWaveFile, nullptr);
}

const Bytes kFormat = PcmFormat(1, 44100, 16);

INSTANTIATE_TEST_SUITE_P(
    WaveFile, RefusedFile,
    ::testing::Values(
        RefusedCase{"Empty", {}, 125, kWaveErrorChunkNotFound},
        RefusedCase{"NotRiff", Bytes{'h', 'e', 'l', 'l', 'o'}, 125, kWaveErrorChunkNotFound},
        RefusedCase{"FormNotWave", Riff("AVI ", {Chunk("fmt ", kFormat), Chunk("data", Bytes(2))}),
                    125, kWaveErrorChunkNotFound},
        RefusedCase{"NoFormat", Riff("WAVE", {Chunk("data", Bytes(2))}), 126,
                    kWaveErrorChunkNotFound},
        RefusedCase{"DataBeforeFormat",
                    Riff("WAVE", {Chunk("data", Bytes(2)), Chunk("fmt ", kFormat)}), 127,
                    kWaveErrorChunkNotFound},
        RefusedCase{"NoData", Riff("WAVE", {Chunk("fmt ", kFormat)}), 127, kWaveErrorChunkNotFound},
        // The RIFF chunk states only "fmt " as its content; "data" lies behind its end.
        RefusedCase{
            "DataOutsideRiff",
            [] {
                Bytes file = ChunkStating("RIFF", 4 + 24, {'W', 'A', 'V', 'E'});
                for (const Bytes& chunk : {Chunk("fmt ", kFormat), Chunk("data", Bytes(2))}) {
                    file.insert(file.end(), chunk.begin(), chunk.end());
                }
                return file;
            }(),
            127, kWaveErrorChunkNotFound},
        RefusedCase{
            "FormatCutByTheFileEnd",
            ChunkStating("RIFF", 100, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}),
            123, kWaveErrorCannotRead}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveFileTest, EmptyPathAndMissingFileOpenNothing) {
    EXPECT_EQ(OpenWaveFile(""), kWaveErrorFileNotFound);
    EXPECT_EQ(OpenWaveFile(dir_.File("missing.wav")), kWaveErrorFileNotFound);
    EXPECT_EQ(OpenWaveFile(dir_.path().string()), kWaveErrorCannotOpen);  // a folder
    EXPECT_EQ(messages_.shown, (std::vector<int>{120, 121, 121}));
    EXPECT_EQ(g_hWaveFile, nullptr);
    EXPECT_EQ(g_cbWaveData, 0u);
}

TEST_F(WaveFileTest, OpeningASecondFileKeepsTheFirst) {
    const Bytes first = PatternBytes(100, 1);
    ASSERT_EQ(OpenWaveFile(Write("a.wav", testing::MonoWav(first))), 0);
    EXPECT_EQ(OpenWaveFile(Write("b.wav", testing::MonoWav(Bytes(50)))), kWaveErrorCannotOpen);
    EXPECT_EQ(messages_.shown, std::vector<int>{124});
    EXPECT_EQ(g_cbWaveData, 100u);
    Bytes read;
    ReadAllBlocks(read);
    EXPECT_EQ(read, first);
}

TEST_F(WaveFileTest, BlocksAre64KiBAndARemainder) {
    const Bytes data = PatternBytes(65537, 5);
    ASSERT_EQ(OpenWaveFile(Write("a.wav", testing::MonoWav(data))), 0);
    Bytes read;
    EXPECT_EQ(ReadAllBlocks(read), (std::vector<std::uint32_t>{65536, 1}));
    EXPECT_EQ(read, data);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WaveFileTest, AnEmptyDataChunkOpensAndReadsNothing) {
    ASSERT_EQ(OpenWaveFile(Write("a.wav", testing::MonoWav({}))), 0);
    Bytes read;
    EXPECT_TRUE(ReadAllBlocks(read).empty());
    EXPECT_TRUE(messages_.shown.empty());
}

// A "data" chunk promising more than the file holds: the full blocks come, the short one is
// reported and not handed out, and every later read is reported again.
TEST_F(WaveFileTest, DataShorterThanStatedReportsEveryFailedRead) {
    const Bytes data = PatternBytes(70000, 2);
    Bytes file = Riff("WAVE", {Chunk("fmt ", kFormat), ChunkStating("data", 200000, data)});
    ASSERT_EQ(OpenWaveFile(Write("a.wav", file)), 0);
    std::vector<std::uint8_t> buffer(kWaveBlockBytes);
    WaveHeader header;
    header.data = buffer.data();
    ASSERT_TRUE(ReadWaveBlock(header));
    EXPECT_EQ(header.bufferLength, 65536u);
    EXPECT_FALSE(ReadWaveBlock(header));
    EXPECT_EQ(header.bufferLength, 65536u);  // left as it was
    EXPECT_FALSE(ReadWaveBlock(header));
    EXPECT_EQ(messages_.shown, (std::vector<int>{123, 123}));
    EXPECT_EQ(g_cbWaveRead, 70000u);
}

class FailingClose final : public RiffSource {
  public:
    explicit FailingClose(Bytes bytes) : memory_(std::move(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return memory_.ReadAt(offset, out);
    }
    int Close() override { return kWaveErrorCannotClose; }

  private:
    MemoryRiffSource memory_;
};

TEST_F(WaveFileTest, AFailedCloseIsReportedAndTheFileForgotten) {
    SetWaveFileOpener([](const std::string&, int&) {
        return std::make_unique<FailingClose>(testing::MonoWav(Bytes(8)));
    });
    ASSERT_EQ(OpenWaveFile("in memory"), 0);
    EXPECT_EQ(CloseWaveFile(), kWaveErrorCannotClose);
    EXPECT_EQ(messages_.shown, std::vector<int>{122});
    EXPECT_EQ(g_hWaveFile, nullptr);
    EXPECT_EQ(CloseWaveFile(), 0);
}

}  // namespace
}  // namespace voxmelo
