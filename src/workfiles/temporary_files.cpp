#include "workfiles/temporary_files.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace voxmelo {

namespace {

constexpr std::string_view kSuffix = ".partial";

// A signal handler can reach only process-wide state; this list is that state, and nothing
// else reads it. Slots are claimed with atomics so that the handler never sees half a name.
class TemporaryFileList {
  public:
    static constexpr int kSlots = 64;
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    static TemporaryFileList& Instance() {
        static TemporaryFileList list;
        return list;
    }

    // Lists path before the file is made; Made ends the making. Once a signal is ending the
    // process, no new file is made: the thread waits for the end.
    int Add(const std::string& path) {
        InstallHandlersOnce();
        making_.fetch_add(1);
        if (ending_.load()) {
            making_.fetch_sub(1);
            for (;;) {
                ::pause();
            }
        }
        if (path.size() >= PATH_MAX) {
            return -1;
        }
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (slots_[i].state.compare_exchange_strong(expected, kFilling)) {
                std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
                slots_[i].state.store(kListed);
                return i;
            }
        }
        return -1;  // more files at once than ever written: they go without signal cleanup
    }

    void Made() { making_.fetch_sub(1); }

    void Remove(int slot) {
        if (slot >= 0) {
            slots_[slot].state.store(kFree);
        }
    }

  private:
    enum State { kFree, kFilling, kListed };
    struct Slot {
        std::atomic<int> state{kFree};
        char path[PATH_MAX] = {};
    };

    void InstallHandlersOnce() {
        std::call_once(installed_, [this] {
            for (std::size_t i = 0; i < std::size(kSignals); ++i) {
                struct sigaction previous {};
                ::sigaction(kSignals[i], nullptr, &previous);
                if (previous.sa_handler == SIG_IGN) {
                    continue;  // started under nohup or the like: the signal does nothing
                }
                previous_[i] = previous;
                struct sigaction action {};
                action.sa_sigaction = OnSignal;
                action.sa_flags = SA_SIGINFO;
                sigemptyset(&action.sa_mask);
                ::sigaction(kSignals[i], &action, nullptr);
            }
        });
    }

    // Only async-signal-safe calls from here on. A signal that the program handles itself is
    // passed on and its files stay, for the program goes on. One that ends the program removes
    // the listed files first; other threads run on meanwhile, so a file being made is waited
    // for (a little), and no new one is begun.
    static void OnSignal(int signal, siginfo_t* info, void* context) {
        const int savedErrno = errno;
        TemporaryFileList& list = Instance();
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            if (kSignals[i] != signal) {
                continue;
            }
            const struct sigaction& previous = list.previous_[i];
            if ((previous.sa_flags & SA_SIGINFO) != 0) {
                previous.sa_sigaction(signal, info, context);
                break;
            }
            if (previous.sa_handler != SIG_DFL) {
                previous.sa_handler(signal);
                break;
            }
            list.ending_.store(true);
            for (int waited = 0; list.making_.load() > 0 && waited < kMakingWaitSteps; ++waited) {
                const struct timespec step { 0, 1000000 };
                ::nanosleep(&step, nullptr);
            }
            for (Slot& slot : list.slots_) {
                if (slot.state.load() == kListed) {
                    ::unlink(slot.path);
                }
            }
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        }
        errno = savedErrno;
    }

    static constexpr int kMakingWaitSteps = 1000;  // of a millisecond

    std::array<Slot, kSlots> slots_;
    std::array<struct sigaction, std::size(kSignals)> previous_{};
    std::once_flag installed_;
    std::atomic<int> making_{0};
    std::atomic<bool> ending_{false};
};

// The process id in a temporary file's name, if the name has the form.
std::optional<pid_t> OwnerOf(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    name.remove_suffix(kSuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view tag = name.substr(dot + 1);
    const std::size_t dash = tag.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    pid_t pid = 0;
    unsigned long serial = 0;
    const auto [pidEnd, pidError] = std::from_chars(tag.data(), tag.data() + dash, pid);
    const auto [serialEnd, serialError] =
        std::from_chars(tag.data() + dash + 1, tag.data() + tag.size(), serial);
    if (pidError != std::errc() || pidEnd != tag.data() + dash || pid <= 0 ||
        serialError != std::errc() || serialEnd != tag.data() + tag.size()) {
        return std::nullopt;
    }
    return pid;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string UniqueTemporaryPathFor(const std::string& target) {
    static std::atomic<unsigned long> serial{0};
    const std::filesystem::path path(target);
    std::string tag = ".";
    tag.append(std::to_string(::getpid()))
        .append("-")
        .append(std::to_string(serial.fetch_add(1)))
        .append(kSuffix);
    // The name is cut so that the temporary name fits wherever the target's name does; what
    // tells the file's owner is the tag after the last dot.
    const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    std::string name = path.filename().string();
    if (1 + name.size() + tag.size() > nameMax) {
        name.resize(nameMax > 1 + tag.size() ? nameMax - 1 - tag.size() : 0);
        // Not in the middle of a UTF-8 sequence, so that the name still reads as text.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0) {
            name.pop_back();
        }
    }
    return (path.parent_path() / ("." + name + tag)).string();
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto owner = OwnerOf(entry.path().filename().string());
        if (owner && *owner != ::getpid() && ProcessIsGone(*owner)) {
            ::unlink(entry.path().c_str());
        }
    }
}

TemporaryFileEntry::TemporaryFileEntry(const std::string& path)
    : slot_(TemporaryFileList::Instance().Add(path)) {}

void TemporaryFileEntry::Made() {
    if (making_) {
        making_ = false;
        TemporaryFileList::Instance().Made();
    }
}

TemporaryFileEntry::~TemporaryFileEntry() {
    Made();
    TemporaryFileList::Instance().Remove(slot_);
}

}  // namespace voxmelo
