/*
 * Records a PulseAudio monitor source by running parec with its stdout on a pipe. A reader thread
 * appends every chunk to bytes_ and logs when it arrived, under mutex_, then wakes Start through
 * arrived_. Samples, Frames and Arrivals copy that state under the same lock. Stop, which the
 * destructor also runs, ends parec so that the reader sees end of file and can be joined.
 */
#include "monitor_recorder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

extern char** environ;

namespace voxmelo::testing {

MonitorRecorder::MonitorRecorder(std::string source) : source_(std::move(source)) {}

MonitorRecorder::~MonitorRecorder() {
    Stop();
}

bool MonitorRecorder::Start(std::chrono::milliseconds limit) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of parec, except for the copy that dup2 installs as its
    // stdout.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const std::string device = "--device=" + source_;
    // A short latency, so that the recording reaches this process promptly.
    const char* const args[] = {"parec",        device.c_str(), "--format=s16le",    "--rate=44100",
                                "--channels=2", "--raw",        "--latency-msec=10", nullptr};
    const int spawned =
        ::posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        // Marks that no child runs, so Stop skips kill and waitpid.
        pid_ = -1;
        ::close(pipeEnds[0]);
        return false;
    }
    // This process closed its write end above, so read returns 0 once parec exits and the thread
    // ends.
    reader_ = std::thread([this, fd = pipeEnds[0]] { ReadUntilEnd(fd); });
    std::unique_lock lock(mutex_);
    // False if no bytes came within limit; the reader thread keeps running until Stop.
    return arrived_.wait_for(lock, limit, [this] { return !bytes_.empty(); });
}

void MonitorRecorder::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // parec is reaped before the join, so the reader's read hits end of file and the join can
        // finish.
        pid_ = -1;
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

void MonitorRecorder::ReadUntilEnd(int fd) {
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // Interrupted reads are retried; any other error ends the recording just like end of file.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            bytes_.insert(bytes_.end(), chunk, chunk + got);
            // totalBytes is the running total after this chunk: two 4096-byte reads record 4096,
            // then 8192.
            arrivals_.push_back({now, bytes_.size()});
        }
        // The notice is sent after the lock is released, so the woken Start can take mutex_ at
        // once.
        arrived_.notify_all();
    }
    ::close(fd);
}

std::vector<std::int16_t> MonitorRecorder::Samples() const {
    std::lock_guard lock(mutex_);
    // A trailing odd byte is left out of the samples.
    std::vector<std::int16_t> samples(bytes_.size() / 2);
    std::memcpy(samples.data(), bytes_.data(), samples.size() * 2);
    return samples;
}

std::size_t MonitorRecorder::Frames() const {
    std::lock_guard lock(mutex_);
    // Four bytes per frame: two channels of 16-bit samples.
    return bytes_.size() / 4;
}

std::vector<MonitorRecorder::Arrival> MonitorRecorder::Arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

std::size_t FirstSoundFrame(const std::vector<std::int16_t>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            // Converts an interleaved index to a frame: sample 5 is frame 2's right channel, and 5
            // / 2 = 2.
            return i / 2;
        }
    }
    return kNoSound;
}

}  // namespace voxmelo::testing
