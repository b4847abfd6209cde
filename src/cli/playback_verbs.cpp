/*
 * Plays a WAV file and lists sound outputs through Qt. RunPlay builds the Qt application and the
 * output device, then resolves --device and starts playback through a PlaybackPump. It then runs
 * the event loop, while a 100 ms timer updates a progress line and a pipe carries Ctrl+C in. The
 * loop ends once playback has stopped and the device has nothing left to drain. Exit codes: 2 for
 * an unknown device, 130 after Ctrl+C, 1 if any message was shown, else 0.
 */
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/playback_verbs.h"
#include "cli/progress_line.h"
#include "playback/playback_commands.h"
#include "playback/qt/playback_pump.h"
#include "playback/qt/qt_wave_out_device.h"
#include "res/catalogue.h"
#include "res/string_table.h"

namespace voxmelo {

namespace {

// Prints each message as one line that names the file, and for a file that would not open the
// system's reason.
class StderrMessageSink final : public MessageSink {
  public:
    explicit StderrMessageSink(std::string path) : path_(std::move(path)) {}
    // Until this is called, messages carry no open failure; RunPlay attaches the engine's file
    // before starting.
    void Explain(const WaveFile& file) { file_ = &file; }

    void ShowMessage(PlaybackMessage message) override {
        const strings::PlaybackText text = strings::PlaybackMessageText(message);
        // A message without text prints as a question mark after the path.
        std::string line =
            path_ + ": " + (text.text != nullptr ? Translated(text.text, text.number) : "?");
        if (file_ != nullptr && !file_->openFailure().empty()) {
            line += ": " + file_->openFailure();
        }
        std::fprintf(stderr, "%s\n", line.c_str());
        ++shown_;
    }
    int shown() const { return shown_; }

  private:
    std::string path_;
    const WaveFile* file_ = nullptr;
    int shown_ = 0;
};

// The Qt application that the sound back end needs; the sound server's own chatter on stderr
// is dropped, the tool reports what matters itself.
class CliApplication {
  public:
    // QCoreApplication keeps the argc and argv it is given, so they are statics that outlive it;
    // only critical and fatal Qt messages reach stderr.
    CliApplication() : app_(argc_, argv_) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(text));
            }
        });
    }
    QCoreApplication& app() { return app_; }

  private:
    static inline int argc_ = 1;
    static inline char name_[] = "voxmelo-cli";
    static inline char* argv_[] = {name_, nullptr};
    QCoreApplication app_;
};

// Ctrl+C, carried to the event loop through a pipe so that the stop runs on the UI thread.
class InterruptWatch {
  public:
    InterruptWatch() {
        // If the pipe cannot be made, no handler is installed, Ctrl+C keeps its previous
        // behaviour, and OnInterrupt connects nothing.
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        writeEnd_ = pipe_[1];
        struct sigaction action {};
        // The handler only writes one byte. A non-capturing lambda can serve as a plain signal
        // handler, which is why the write end is a static. The non-blocking pipe keeps a full pipe
        // from stalling the handler.
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
        notifier_.emplace(pipe_[0], QSocketNotifier::Read);
    }
    ~InterruptWatch() {
        if (writeEnd_ < 0) {
            return;
        }
        // The notifier goes first, and the previous handler is restored before the pipe is closed.
        notifier_.reset();
        ::sigaction(SIGINT, &previous_, nullptr);
        writeEnd_ = -1;
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    template <typename Handler>
    void OnInterrupt(Handler handler) {
        if (notifier_) {
            QObject::connect(&*notifier_, &QSocketNotifier::activated, handler);
        }
    }

  private:
    static inline int writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_ {};
    std::optional<QSocketNotifier> notifier_;
};

// Ends the event loop once the playback has ended and the server has played the last sound.
void QuitWhenEnded(const PlaybackCommands& commands, const QtWaveOutDevice& device) {
    // Both the pump's BufferDone and the device's Drained call this, since either can be the last
    // event; quitting needs playback stopped and nothing left draining.
    if (!commands.IsPlaying() && !device.IsDraining()) {
        QCoreApplication::quit();
    }
}

std::optional<int> ResolveDevice(const std::optional<std::string>& name, WaveOutDevice& device) {
    if (!name) {
        return -1;
    }
    const std::vector<OutputDeviceItem> items = ListOutputDevices(device);
    for (const OutputDeviceItem& item : items) {
        // A name matches an item's text or its id written in decimal, so "2" selects the item
        // whose data is 2.
        if (item.text == *name || std::to_string(item.data) == *name) {
            return item.data;
        }
    }
    return std::nullopt;
}

std::string FormatSeconds(double seconds) {
    // Truncates to tenths: 75.34 s gives 753 tenths, printed as 1:15.3.
    const int tenths = static_cast<int>(seconds * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

}  // namespace

int RunPlay(const CliOptions& options) {
    if (options.arguments.size() != 1) {
        std::fprintf(stderr, "play needs the WAV file to play\n");
        return 2;
    }
    CliApplication application;
    QtWaveOutDevice device;
    const std::optional<int> deviceId = ResolveDevice(options.device, device);
    if (!deviceId) {
        std::fprintf(stderr, "no sound output named %s (see voxmelo-cli devices)\n",
                     options.device->c_str());
        return 2;
    }

    StderrMessageSink messages(options.arguments[0]);
    PlaybackPump pump(device, messages);
    PlaybackCommands& commands = pump.commands();
    // Set before Start so that messages printed while starting can carry the file's open failure.
    messages.Explain(commands.file());
    const auto quitWhenEnded = [&] { QuitWhenEnded(commands, device); };
    QObject::connect(&pump, &PlaybackPump::BufferDone, quitWhenEnded);
    QObject::connect(&device, &QtWaveOutDevice::Drained, quitWhenEnded);
    commands.SetUpEngine();

    bool interrupted = false;
    if (commands.Start(options.arguments[0], *deviceId) != StartOutcome::kStarted) {
        commands.ShutDownEngine();
        return 1;
    }
    if (commands.streamer().AllBuffersDone()) {
        commands.Stop();  // no sample data: no buffer would ever come back
    } else {
        const std::string total = FormatSeconds(commands.Progress().totalSeconds());
        ProgressLine line("playing", options.quiet);
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, [&] {
            line.Update(FormatSeconds(commands.Progress().playedSeconds()) + " / " + total);
        });
        progress.start(100);

        InterruptWatch interrupt;
        interrupt.OnInterrupt([&] {
            interrupted = true;
            commands.Stop();
            quitWhenEnded();
        });
        // Runs until QuitWhenEnded quits, either after the last buffer and drain or after Ctrl+C
        // stops playback.
        application.app().exec();
        progress.stop();
        if (!interrupted) {
            // After a full run the line ends at the total, for example 1:15.3 / 1:15.3, whatever
            // the last timer tick showed.
            line.Update(total + " / " + total);
        }
    }
    commands.ShutDownEngine();
    if (interrupted) {
        // 130 is 128 plus SIGINT's number 2, the shell convention for a run ended by Ctrl+C.
        return 130;
    }
    return messages.shown() == 0 ? 0 : 1;
}

int RunDevices(const CliOptions&) {
    CliApplication application;
    QtWaveOutDevice device;
    for (const OutputDeviceItem& item : ListOutputDevices(device)) {
        // One line per output: the id that --device accepts, a tab, then its name.
        std::printf("%d\t%s\n", item.data, item.text.c_str());
    }
    return 0;
}

}  // namespace voxmelo
