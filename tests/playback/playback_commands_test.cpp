#include "playback/playback_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_wave_out_device.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo {
namespace {

using testing::Bytes;
using testing::PatternBytes;
using Calls = std::vector<std::string>;

class PlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override { commands_.SetUpEngine(); }
    void TearDown() override { commands_.ShutDownEngine(); }

    std::string WriteWav(const std::string& name, const Bytes& file) {
        const std::string path = dir_.File(name);
        testing::WriteBytes(path, file);
        return path;
    }

    // The window's message loop: hands every waiting notice to the buffer-done path.
    void DeliverNotices() {
        while (!window_.notices.empty()) {
            const testing::NoticeQueue::Notice notice = window_.notices.front();
            window_.notices.pop_front();
            commands_.OnWaveOutDone(notice.device, notice.header);
        }
    }

    // Lets the device finish one buffer after another until nothing is queued.
    void PlayOut() {
        while (device_.FinishNext()) {
            DeliverNotices();
        }
        DeliverNotices();
    }

    bool AllClosed() const { return !commands_.file().IsOpen() && !commands_.IsPlaying(); }
    std::int32_t Queued() const { return commands_.streamer().queued(); }

    testing::TempDir dir_;
    testing::RecordingMessages messages_;
    testing::NoticeQueue window_;
    testing::FakeWaveOutDevice device_;
    PlaybackCommands commands_{device_, messages_, window_};
};

struct DataSizeCase {
    std::size_t bytes;
    int queuedAtStart;
    std::vector<std::uint32_t> blocks;
};

class PlaybackDataSize : public PlaybackTest, public ::testing::WithParamInterface<DataSizeCase> {};

// The stream plays every byte once and in order, in blocks of 64 KiB and a remainder, and
// closes the file and the device when the last buffer is back.
TEST_P(PlaybackDataSize, PlaysEveryByteAndClosesAtTheEnd) {
    const Bytes data = PatternBytes(GetParam().bytes);
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(data)), -1),
              StartOutcome::kStarted);
    EXPECT_EQ(Queued(), GetParam().queuedAtStart);
    EXPECT_EQ(device_.Queued(), std::size_t(GetParam().queuedAtStart));

    PlayOut();
    EXPECT_EQ(device_.played, data);
    EXPECT_EQ(device_.writtenLengths, GetParam().blocks);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(AllClosed());
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(device_.calls.back(), "Close h1");
}

INSTANTIATE_TEST_SUITE_P(
    Streamer, PlaybackDataSize,
    ::testing::Values(DataSizeCase{65536, 1, {65536}}, DataSizeCase{65537, 2, {65536, 1}},
                      DataSizeCase{196608, 3, {65536, 65536, 65536}},
                      DataSizeCase{300000, 4, {65536, 65536, 65536, 65536, 37856}}),
    [](const auto& info) { return std::to_string(info.param.bytes); });

// With no sample data nothing is queued, so no notice ever ends the playback: the device stays
// open, the play commands are refused, and only a stop closes it.
TEST_F(PlaybackTest, EmptyDataKeepsTheDeviceOpenUntilAStop) {
    const std::string path = WriteWav("empty.wav", testing::MonoWav({}));
    ASSERT_EQ(commands_.Start(path, -1), StartOutcome::kStarted);
    EXPECT_EQ(device_.calls, (Calls{"Query -1", "Open -1 h1"}));
    EXPECT_TRUE(commands_.IsPlaying());
    EXPECT_EQ(commands_.Start(path, -1), StartOutcome::kRefused);
    EXPECT_EQ(device_.calls.size(), 2u);

    commands_.Stop();
    EXPECT_EQ(device_.CallsSince(2), (Calls{"Reset h1", "Close h1"}));
    EXPECT_TRUE(AllClosed());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PlaybackTest, AStartWhilePlayingIsRefusedWithoutATrace) {
    const std::string path = WriteWav("song.wav", testing::MonoWav(PatternBytes(300000)));
    ASSERT_EQ(commands_.Start(path, -1), StartOutcome::kStarted);
    const std::size_t calls = device_.calls.size();
    EXPECT_EQ(commands_.Start(WriteWav("other.wav", testing::MonoWav(Bytes(10))), 0),
              StartOutcome::kRefused);
    EXPECT_EQ(device_.calls.size(), calls);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(commands_.file().dataBytes(), 300000u);
}

// The played position is what the device reports, also after the playback has ended; the
// duration and the rate come from the file.
TEST_F(PlaybackTest, ProgressFollowsTheDevice) {
    device_.latency = std::chrono::microseconds(42000);
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(300000))), -1),
              StartOutcome::kStarted);
    EXPECT_EQ(commands_.Progress().playedBytes, 0u);
    device_.FinishNext();
    device_.FinishNext();
    const PlaybackProgress progress = commands_.Progress();
    EXPECT_EQ(progress.playedBytes, 2u * 65536);
    EXPECT_EQ(progress.playedFrames(), 65536u);
    EXPECT_EQ(progress.totalBytes, 300000u);
    EXPECT_DOUBLE_EQ(progress.totalSeconds(), 300000.0 / 88200);
    EXPECT_EQ(progress.outputLatency, std::chrono::microseconds(42000));

    PlayOut();
    EXPECT_FALSE(commands_.IsPlaying());
    EXPECT_EQ(commands_.Progress().playedBytes, 300000u);
}

TEST_F(PlaybackTest, StopWhenNothingPlaysDoesNothing) {
    commands_.Stop();
    EXPECT_TRUE(device_.calls.empty());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PlaybackTest, NoticesAfterAStopChangeNothing) {
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(300000))), -1),
              StartOutcome::kStarted);
    device_.FinishNext();
    device_.FinishNext();
    commands_.Stop();
    EXPECT_TRUE(AllClosed());
    EXPECT_EQ(window_.notices.size(), 4u);  // two finished, two returned by the reset
    const std::size_t calls = device_.calls.size();

    DeliverNotices();
    EXPECT_EQ(device_.calls.size(), calls);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(Queued(), 0);
}

// After a stop and a new start, the old playback's notices arrive: they touch nothing, also
// when their header has meanwhile finished in the new playback. That header is refilled once,
// by its own notice.
TEST_F(PlaybackTest, NoticesOfAnEarlierPlaybackChangeNothingAfterANewStart) {
    const Bytes second = PatternBytes(300000, 2);
    ASSERT_EQ(commands_.Start(WriteWav("a.wav", testing::MonoWav(PatternBytes(300000))), -1),
              StartOutcome::kStarted);
    device_.FinishNext();
    commands_.Stop();
    ASSERT_EQ(commands_.Start(WriteWav("b.wav", testing::MonoWav(second)), -1),
              StartOutcome::kStarted);
    device_.FinishNext();  // header 0 is done again, now in the new playback
    ASSERT_EQ(window_.notices.size(), 5u);
    const std::size_t calls = device_.calls.size();

    DeliverNotices();
    EXPECT_EQ(device_.CallsSince(calls),
              (Calls{"Unprepare h2 #0", "Prepare h2 #0", "Write h2 #0 37856"}));
    EXPECT_EQ(Queued(), 4);

    device_.played.clear();
    PlayOut();
    EXPECT_TRUE(AllClosed());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PlaybackTest, ANoticeForAHeaderQueuedAgainChangesNothing) {
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(400000))), -1),
              StartOutcome::kStarted);
    device_.FinishNext();
    const testing::NoticeQueue::Notice notice = window_.notices.front();
    DeliverNotices();  // refilled and queued again
    const std::size_t calls = device_.calls.size();

    commands_.OnWaveOutDone(notice.device, notice.header);
    EXPECT_EQ(device_.calls.size(), calls);
    EXPECT_EQ(Queued(), 4);
}

// The last block has been read and two buffers are out; a stop takes the rest back, unprepares
// them and closes everything at once.
TEST_F(PlaybackTest, AStopWhileDrainingClosesAtOnce) {
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(300000))), -1),
              StartOutcome::kStarted);
    device_.FinishNext();
    DeliverNotices();  // header 0 takes the last block
    device_.FinishNext();
    DeliverNotices();  // header 1 stays out
    EXPECT_EQ(Queued(), 3);
    const std::size_t calls = device_.calls.size();

    commands_.Stop();
    EXPECT_EQ(device_.CallsSince(calls), (Calls{"Reset h1", "Unprepare h1 #0", "Unprepare h1 #2",
                                                "Unprepare h1 #3", "Close h1"}));
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(AllClosed());
    DeliverNotices();
    EXPECT_EQ(device_.calls.size(), calls + 5);
    EXPECT_TRUE(messages_.shown.empty());
}

// The "data" chunk promises 400,000 bytes, the file holds 250,000: three blocks play, the
// short fourth is reported, and so is every read tried when a buffer comes back. The stream
// still ends.
TEST_F(PlaybackTest, DataShorterThanStatedStillEnds) {
    const Bytes data = PatternBytes(250000);
    const Bytes file =
        testing::Riff("WAVE", {testing::Chunk("fmt ", testing::PcmFormat(1, 44100, 16)),
                               testing::ChunkStating("data", 400000, data)});
    ASSERT_EQ(commands_.Start(WriteWav("short.wav", file), -1), StartOutcome::kStarted);
    EXPECT_EQ(Queued(), 3);
    EXPECT_EQ(messages_.shown, std::vector<int>{123});

    PlayOut();
    EXPECT_EQ(messages_.shown, (std::vector<int>{123, 123, 123, 123}));
    EXPECT_EQ(device_.played, Bytes(data.begin(), data.begin() + 3 * 65536));
    EXPECT_TRUE(AllClosed());
}

struct FailedStartCase {
    const char* name;
    void (*breakDevice)(testing::FakeWaveOutDevice&);
    std::vector<int> messages;
    Calls calls;
};

class FailedStart : public PlaybackTest, public ::testing::WithParamInterface<FailedStartCase> {};

// Each failing step shows its message, then the one clean-up closes what was opened.
TEST_P(FailedStart, ShowsOneMessageAndClosesEverything) {
    GetParam().breakDevice(device_);
    EXPECT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(300000))), 3),
              StartOutcome::kFailed);
    EXPECT_EQ(messages_.shown, GetParam().messages);
    EXPECT_EQ(device_.calls, GetParam().calls);
    EXPECT_TRUE(AllClosed());
    EXPECT_EQ(Queued(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailedStart,
    ::testing::Values(
        FailedStartCase{
            "FormatRefused", [](auto& d) { d.refuseFormat = true; }, {112}, {"Query 3"}},
        FailedStartCase{
            "OpenFails", [](auto& d) { d.failOpen = true; }, {113}, {"Query 3", "Open 3 failed"}},
        FailedStartCase{"PrepareFails",
                        [](auto& d) { d.failPrepare = true; },
                        {116},
                        {"Query 3", "Open 3 h1", "Prepare h1 #0", "Reset h1", "Close h1"}},
        FailedStartCase{"WriteFails",
                        [](auto& d) { d.failWrite = true; },
                        {118},
                        {"Query 3", "Open 3 h1", "Prepare h1 #0", "Write h1 #0 65536", "Reset h1",
                         "Close h1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, AMissingFileIsReportedAndNothingOpens) {
    EXPECT_EQ(commands_.Start(dir_.File("missing.wav"), -1), StartOutcome::kFailed);
    EXPECT_EQ(messages_.shown, std::vector<int>{121});
    EXPECT_TRUE(device_.calls.empty());
    EXPECT_TRUE(AllClosed());
}

// The streamer's own guards, which the start sequence never reaches.
TEST_F(PlaybackTest, OpeningTheDeviceTwiceKeepsTheFirst) {
    ASSERT_EQ(commands_.file().Open(WriteWav("song.wav", testing::MonoWav(Bytes(10)))), 0);
    WaveOutStreamer& streamer = commands_.streamer();
    ASSERT_TRUE(streamer.Open(WAVE_MAPPER, window_));
    const WaveOutHandle first = streamer.handle();
    EXPECT_FALSE(streamer.Open(WAVE_MAPPER, window_));
    EXPECT_EQ(streamer.handle(), first);
    EXPECT_EQ(messages_.shown, std::vector<int>{115});
    EXPECT_EQ(device_.calls, Calls{"Open -1 h1"});
}

// A buffer that cannot be taken back is never counted back, so the stream cannot end by
// itself; a stop still closes everything.
TEST_F(PlaybackTest, AFailedTakeBackKeepsTheDeviceOpenUntilAStop) {
    ASSERT_EQ(commands_.Start(WriteWav("song.wav", testing::MonoWav(PatternBytes(65536))), -1),
              StartOutcome::kStarted);
    device_.failUnprepare = true;
    PlayOut();
    EXPECT_EQ(messages_.shown, std::vector<int>{117});
    EXPECT_TRUE(commands_.IsPlaying());
    device_.failUnprepare = false;
    commands_.Stop();
    EXPECT_TRUE(AllClosed());
}

TEST_F(PlaybackTest, DeviceListStartsWithTheWaveMapper) {
    auto texts = [this] {
        std::vector<std::pair<std::string, int>> items;
        for (const OutputDeviceItem& item : commands_.OutputDeviceList()) {
            items.emplace_back(item.text, item.data);
        }
        return items;
    };
    using Items = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(texts(), (Items{{"WAVE MAPPER", -1}}));
    device_.names = {"Speakers", ""};
    EXPECT_EQ(texts(), (Items{{"WAVE MAPPER", -1}, {"Speakers", 0}, {"Output 1", 1}}));
}

}  // namespace
}  // namespace voxmelo
