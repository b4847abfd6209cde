/*
 * Tests the WAVE reader. WaveFile opens a RIFF "WAVE" file through an opener that yields a
 * ByteSource, finds "fmt " and then "data", and keeps up to 18 format bytes. ReadBlock then hands
 * the sample data out in blocks of at most kWaveBlockBytes into the buffer a WaveHeader points to.
 * Each failure shows one numbered message through RecordingMessages and returns an error code, and
 * the tests check both. The expected order of calls is Open, then ReadBlock until it returns
 * false, then Close; a refused Open leaves the source open for Close.
 */
#include "playback/wave_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_wave_out_device.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/file_error.h"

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
    // Closes whatever a test left open; the last test shows that Close on a closed file returns 0.
    void TearDown() override { file_.Close(); }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_.File(name);
        testing::WriteBytes(path, bytes);
        return path;
    }

    // Reads blocks until ReadWaveBlock says no; returns their lengths and appends the bytes.
    std::vector<std::uint32_t> ReadAllBlocks(Bytes& data) {
        // Sized to the largest block. ReadBlock fills it through header.data and sets
        // bufferLength; only that many bytes are appended, so 65537 bytes read as 65536 and then
        // 1.
        std::vector<std::uint8_t> buffer(kWaveBlockBytes);
        std::vector<std::uint32_t> lengths;
        WaveHeader header;
        header.data = buffer.data();
        while (file_.ReadBlock(header)) {
            lengths.push_back(header.bufferLength);
            data.insert(data.end(), buffer.begin(), buffer.begin() + header.bufferLength);
        }
        return lengths;
    }

    testing::TempDir dir_;
    testing::RecordingMessages messages_;
    // Files, unless a test puts its own opener here.
    WaveFileOpener opener_;
    // The opener is checked on every Open, not at construction, so a test may set opener_
    // afterwards; otherwise real files are read.
    WaveFile file_{messages_, [this](const std::string& path) -> std::unique_ptr<ByteSource> {
                       if (opener_) {
                           return opener_(path);
                       }
                       return std::make_unique<FileByteSource>(path);
                   }};
};

struct FormatChunkCase {
    const char* name;
    std::size_t size;
};

class FormatChunkSize : public WaveFileTest,
                        public ::testing::WithParamInterface<FormatChunkCase> {};

// Only the first 18 bytes of "fmt " are kept, the rest of the format stays zero, and the
// reader then finds "data" behind the whole chunk.
TEST_P(FormatChunkSize, CopiesAtMost18BytesAndSkipsTheRest) {
    // Pattern bytes rather than a real format, yet Open accepts them: the chunk is copied without
    // being judged.
    const Bytes format = PatternBytes(GetParam().size, 7);
    const Bytes data = PatternBytes(10, 9);
    const std::string path =
        Write("f.wav", Riff("WAVE", {Chunk("fmt ", format), Chunk("data", data)}));

    ASSERT_EQ(file_.Open(path), 0);
    EXPECT_TRUE(messages_.shown.empty());
    // Size 14 keeps 14 bytes and leaves bytes 14 to 17 zero, while size 40 keeps 18 and skips 22.
    // Size 17 also needs its pad byte skipped to reach "data".
    const std::size_t kept = std::min<std::size_t>(GetParam().size, 18);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(file_.format().bytes[i], i < kept ? format[i] : 0) << "byte " << i;
    }
    EXPECT_EQ(file_.dataBytes(), data.size());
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
    // The two bytes after the 16-byte format form the extra size, read as little-endian 0x1122.
    longFormat.push_back(0x22);
    longFormat.push_back(0x11);
    ASSERT_EQ(file_.Open(Write("a.wav",
                               Riff("WAVE", {Chunk("fmt ", longFormat), Chunk("data", Bytes(4))}))),
              0);
    EXPECT_EQ(file_.format().extraSize(), 0x1122);
    file_.Close();
    // This 16-byte format must read back an extra size of 0, not the 0x1122 left from the first
    // file.
    ASSERT_EQ(file_.Open(Write("b.wav", testing::MonoWav(Bytes(4)))), 0);
    EXPECT_EQ(file_.format().extraSize(), 0);
    EXPECT_EQ(file_.format().channels(), 1);
    EXPECT_EQ(file_.format().samplesPerSec(), 44100u);
    // 1 channel times 16 bits divided by 8 gives 2.
    EXPECT_EQ(file_.format().blockAlign(), 2);
    EXPECT_EQ(file_.format().bitsPerSample(), 16);
}

TEST_F(WaveFileTest, SkipsAnOddSizedChunkAndItsPadByteBeforeData) {
    const Bytes data = PatternBytes(6, 3);
    // The 5-byte "LIST" chunk is followed by a pad byte, so 14 bytes in all must be skipped before
    // "data".
    const std::string path =
        Write("odd.wav",
              Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 44100, 16)),
                            Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}), Chunk("data", data)}));
    ASSERT_EQ(file_.Open(path), 0);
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
    // Codes and messages: 125 when there is no RIFF "WAVE" form, 126 when there is no "fmt ", 127
    // when there is no "data" after it, and 123 when a read fails.
    EXPECT_EQ(file_.Open(path), GetParam().code);
    EXPECT_EQ(messages_.shown, std::vector<int>{GetParam().message});
    EXPECT_TRUE(file_.IsOpen());
    EXPECT_EQ(file_.Close(), 0);
    EXPECT_FALSE(file_.IsOpen());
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
                // The RIFF size of 28 covers "WAVE" plus the 24 bytes of the "fmt " chunk (8 of
                // header and 16 of content), so the appended "data" chunk lies outside it.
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
    // An empty path shows 120, a missing file shows 121, and a folder shows 121 too but returns
    // kWaveErrorCannotOpen.
    EXPECT_EQ(file_.Open(""), kWaveErrorFileNotFound);
    EXPECT_EQ(file_.Open(dir_.File("missing.wav")), kWaveErrorFileNotFound);
    EXPECT_EQ(file_.Open(dir_.path().string()), kWaveErrorCannotOpen);  // a folder
    EXPECT_EQ(messages_.shown, (std::vector<int>{120, 121, 121}));
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(file_.dataBytes(), 0u);
}

TEST_F(WaveFileTest, OpeningASecondFileKeepsTheFirst) {
    const Bytes first = PatternBytes(100, 1);
    ASSERT_EQ(file_.Open(Write("a.wav", testing::MonoWav(first))), 0);
    // The second Open is refused with message 124, and the first file stays readable from its
    // start.
    EXPECT_EQ(file_.Open(Write("b.wav", testing::MonoWav(Bytes(50)))), kWaveErrorCannotOpen);
    EXPECT_EQ(messages_.shown, std::vector<int>{124});
    EXPECT_EQ(file_.dataBytes(), 100u);
    Bytes read;
    ReadAllBlocks(read);
    EXPECT_EQ(read, first);
}

TEST_F(WaveFileTest, BlocksAre64KiBAndARemainder) {
    const Bytes data = PatternBytes(65537, 5);
    ASSERT_EQ(file_.Open(Write("a.wav", testing::MonoWav(data))), 0);
    Bytes read;
    EXPECT_EQ(ReadAllBlocks(read), (std::vector<std::uint32_t>{65536, 1}));
    EXPECT_EQ(read, data);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WaveFileTest, AnEmptyDataChunkOpensAndReadsNothing) {
    ASSERT_EQ(file_.Open(Write("a.wav", testing::MonoWav({}))), 0);
    Bytes read;
    EXPECT_TRUE(ReadAllBlocks(read).empty());
    EXPECT_TRUE(messages_.shown.empty());
}

// A "data" chunk promising more than the file holds: the full blocks come, the short one is
// reported and not handed out, and every later read is reported again.
TEST_F(WaveFileTest, DataShorterThanStatedReportsEveryFailedRead) {
    // 70000 bytes are present: one 65536-byte block and 4464 left over, against the 200000 stated.
    const Bytes data = PatternBytes(70000, 2);
    Bytes file = Riff("WAVE", {Chunk("fmt ", kFormat), ChunkStating("data", 200000, data)});
    ASSERT_EQ(file_.Open(Write("a.wav", file)), 0);
    std::vector<std::uint8_t> buffer(kWaveBlockBytes);
    WaveHeader header;
    header.data = buffer.data();
    ASSERT_TRUE(file_.ReadBlock(header));
    EXPECT_EQ(header.bufferLength, 65536u);
    // The second block needs 65536 bytes but finds 4464, so it fails, shows 123 and leaves the
    // header alone.
    EXPECT_FALSE(file_.ReadBlock(header));
    EXPECT_EQ(header.bufferLength, 65536u);  // left as it was
    EXPECT_FALSE(file_.ReadBlock(header));
    EXPECT_EQ(messages_.shown, (std::vector<int>{123, 123}));
    // The short read's bytes are counted although they were not handed out.
    EXPECT_EQ(file_.bytesRead(), 70000u);
}

// Memory whose close fails, as a file on a failing disk might.
class FailingClose final : public ByteSource {
  public:
    explicit FailingClose(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        // Reads go to a MemoryByteSource over the same bytes, so only Close behaves differently.
        return MemoryByteSource(bytes_).ReadAt(offset, out);
    }
    void Close() override { throw FileError("in memory", "close failed"); }

  private:
    Bytes bytes_;
};

TEST_F(WaveFileTest, AFailedCloseIsReportedAndTheFileForgotten) {
    // The path is ignored; every Open gets the in-memory file with 8 data bytes.
    opener_ = [](const std::string&) {
        return std::make_unique<FailingClose>(testing::MonoWav(Bytes(8)));
    };
    ASSERT_EQ(file_.Open("in memory"), 0);
    // The thrown FileError becomes message 122 and kWaveErrorCannotClose. The source is dropped
    // anyway, so a second Close returns 0 and shows nothing.
    EXPECT_EQ(file_.Close(), kWaveErrorCannotClose);
    EXPECT_EQ(messages_.shown, std::vector<int>{122});
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(file_.Close(), 0);
}

}  // namespace
}  // namespace voxmelo
