#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/creation_options.h"
#include "app/song_view.h"
#include "musicdata/create_music.h"
#include "playback/message_sink.h"
#include "rhythm/beat_tapping.h"
#include "workfiles/work_files.h"
#include "workfiles/work_paths.h"

class QComboBox;
class QMenu;

namespace voxmelo {

class DialogControls;
class DialogScrollBar;
class PlaybackCommands;
class PlaybackPump;
class TapClock;
class WaveOutDevice;
struct DataExchange;

// Shows the playback engine's messages in message boxes owned by the dialog.
class DialogMessageSink final : public MessageSink {
  public:
    explicit DialogMessageSink(QWidget* owner) : owner_(owner) {}
    void ShowMessage(int id) override;

  private:
    QWidget* owner_;
};

// The main dialog "Zizu zeda varar": its controls, the state behind them and the handlers of
// its commands (one file per area of commands).
class CVoiceEditDlg : public QDialog {
    Q_OBJECT
  public:
    // root holds the work folders mftemp976/ and mftemp977/; tapClock times the taps; the
    // songs play on device. Only one dialog exists at a time: the playback engine is one.
    CVoiceEditDlg(std::string root, TapClock& tapClock, WaveOutDevice& device,
                  QWidget* parent = nullptr);
    ~CVoiceEditDlg() override;

    // Start-up (reporting a work-file error the way every handler does), then the modal run.
    int DoModal();
    // Start-up alone, for a run that drives the dialog itself.
    void InitDialog();

    // The control with this number, or nullptr.
    QWidget* GetDlgItem(int id) const;
    // Shows the held values in the controls (false) or takes the controls' values back (true).
    void UpdateData(bool saveAndValidate);
    // The process's own exit, replaced where the process must go on (tests).
    void SetProcessExit(std::function<void(int)> exitProcess);
    // The number of the 100 ms read-back timer, 0 while it has not been started.
    int TimerId() const { return m_nTimerId; }
    // Whether a song or the mix is playing.
    bool IsPlaying() const;
    // The playback engine, for what it reports: the played position, the file playing.
    const PlaybackCommands& Playback() const;

    const WorkPaths& Paths() const { return m_paths; }
    // The beat table and the state of the tapping.
    const TapCapture& Taps() const { return m_taps; }
    // The settings as last taken back from the controls.
    const CreationOptions& Options() const { return m_options; }
    // Where the display found the song's sample data (0 until it found a "data" tag).
    std::uint32_t SongDataOffset() const { return m_songView->dataOffset(); }
    // What the last creation from this dialog decided; nothing before one succeeded.
    const std::optional<CreationResult>& LastCreation() const { return m_lastCreation; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // What the value boxes and the status line show; UpdateData exchanges it with them.
    struct ShownValues {
        int songLength = 0;
        int pageOffset = 0;
        int pageNumber = 0;
        int clickTiming = 0;
        int noiseLevel = 0;
        std::string status;
    };
    // The merge tool's last choices; a cancelled file dialog keeps the one before.
    struct MergeChoices {
        std::string input1;
        std::string input2;
        std::string output;
    };

    // Handlers, each run as the button, menu or window message runs it.
    bool OnInitDialog();
    void OnSysCommand(int id);
    void OnPaint();
    bool OnClose();
    void OnTimer(int id);
    void OnAppExit();
    void OnHScroll(int request, int thumbPosition, DialogScrollBar* scrollBar);
    void OnLButtonDown();
    void OnStop();
    void OnListen();
    void OnListenRhythm();
    void OnSelchangeDevice();
    void FillDeviceList();
    void OnDisplayWave();
    void OnPagePrev();
    void OnPageNext();
    void OnCreateMusic();
    void OnDeleteRhythm();
    void OnMergeChannels();

    // Tapping: 0 stores the capture start in entry 0, any other value a tap.
    void RecordTap(int tap);
    void ArmRhythmCapture();

    void DoDataExchange(DataExchange& dx);
    // Runs a handler as the framework would: a work-file error ends it and is reported in the
    // standard file-error box; other failures are reported in a box of their own.
    void Dispatch(const std::function<void()>& handler);
    void ConnectCommands();
    void BuildMenus();
    void CenterOnAvailableArea();
    void LoadWorkFiles();
    void SaveSettings();
    void EnableItem(int id, bool enable);
    QComboBox& DeviceList() const;
    // A page step of "<" or ">": shows the page and its counters.
    void ShowPage(int page);
    // The playback engine's part of start-up and shutdown.
    void SetUpPlayback();
    void ShutDownPlayback();

    const WorkPaths m_paths;
    TapClock& m_tapClock;
    QIcon m_hIcon;
    std::function<void(int)> m_exitProcess;

    // The controls, made from the dialog template on the surface below the menu bar.
    QWidget* m_pSurface = nullptr;
    std::unique_ptr<DialogControls> m_controls;
    QMenu* m_pSystemMenu = nullptr;

    ShownValues m_shown;
    CreationOptions m_options;
    TapCapture m_taps;
    std::unique_ptr<SongView> m_songView;
    ClickSample m_abClickSample{};
    std::optional<CreationResult> m_lastCreation;
    MergeChoices m_merge;
    // Until count.bin has been read the table is empty, which is a song without rhythm.
    bool m_bNoRhythmAtStart = true;
    // The read-back timer, started by the first display; it also lets repaints draw the page.
    int m_nTimerId = 0;

    DialogMessageSink m_playbackMessages{this};
    std::unique_ptr<PlaybackPump> m_playback;
    bool m_bPlaybackShutDown = false;
    int m_nDeviceId = -1;
};

}  // namespace voxmelo
