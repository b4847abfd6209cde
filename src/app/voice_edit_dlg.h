#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playback/message_sink.h"
#include "workfiles/work_files.h"

class QComboBox;
class QMenu;

namespace voxmelo {

class DialogControls;
class DialogScrollBar;
class PlaybackCommands;
class PlaybackPump;
class TapClock;
class WaveFrame;
class WaveOutDevice;
struct DataExchange;
struct TapFields;

// Shows the playback engine's messages in message boxes owned by the dialog.
class DialogMessageSink final : public MessageSink {
  public:
    explicit DialogMessageSink(QWidget* owner) : owner_(owner) {}
    void ShowMessage(int id) override;

  private:
    QWidget* owner_;
};

// The main dialog "Zizu zeda varar": the whole editor state, the controls bound to it and
// the handlers of its commands.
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
    // Copies the fields to the controls (false) or the controls back into the fields (true).
    void UpdateData(bool saveAndValidate);
    // The process's own exit, replaced where the process must go on (tests).
    void SetProcessExit(std::function<void(int)> exitProcess);
    // The number of the 100 ms read-back timer, 0 while it has not been started.
    int TimerId() const { return m_nTimerId; }
    // Whether a song or the mix is playing.
    bool IsPlaying() const;
    // The playback engine, for what it reports: the played position, the file playing.
    const PlaybackCommands& Playback() const;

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

    // Song view.
    void DrawWavePage(const std::string& fileName, int page);
    void ClearWaveView();
    std::int32_t GetSongFileLength();

    // Tapping: 0 stores the capture start in entry 0, any other value a tap.
    void RecordTap(int tap);

    // Work paths and files.
    void BuildWorkPaths();
    void SaveSettings();

    // ---- Editor state ----
    QComboBox* m_ctlDevice = nullptr;
    int m_nSongLength = 0;
    int m_nPageOffset = 0;
    int m_nPageNumber = 0;
    int m_nClickTimingView = 0;
    int m_nNoiseLevelView = 0;
    int m_nHiddenRadio = -1;
    int m_nOctaveMode = -1;
    int m_nSamplingTime = -1;
    int m_nClickTiming = 0;
    int m_nNoiseLevel = 0;
    std::string m_strStatus;
    QIcon m_hIcon;
    int m_nDeviceId = -1;
    std::string m_strPlayFile;
    std::string m_strMergeIn1;
    std::string m_strMergeIn2;
    std::string m_strMergeOut;
    int m_nPage = 0;
    // Left to the first display that finds a "data" tag; until then the sample data is taken
    // to start at the file's first byte.
    int m_nSongDataOffset = 0;
    int m_nShownPage = -1;
    int m_bTimerRunning = 0;
    int m_nWavHeaderSize = 44;
    int m_nStartSample = 0;
    BeatTable m_anBeatTimes{};
    ClickSample m_abClickSample{};
    int m_bCapturing = 0;
    int m_nTapCount = 0;
    int m_bHourWrapped = 0;
    int m_bDirectOctave = 0;
    int m_nWindowSamples = 4410;
    SettingsBytes m_abSettings{};
    // Until count.bin has been read the table is empty, which is a song without rhythm.
    int m_bNoRhythmAtStart = 1;
    std::uint8_t m_bNeedRhythm = 1;
    std::string m_strSongPath;
    std::string m_strBeatPath;
    std::string m_strNotesPath;
    std::string m_strOctavePath;
    std::string m_strClickPath;
    std::string m_strMixPath;
    std::string m_strSettingsPath;
    std::string m_strMeterPath;
    std::string m_strOutDir;
    std::string m_strInDir;
    // What creations have subtracted from the captured table since capture was armed: taps
    // made after a creation are stored as offsets like the entries before them.
    std::int32_t m_nRebasedBy = 0;

  protected:
    void DoDataExchange(DataExchange& dx);

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Runs a handler as the framework would: a work-file error ends it and is reported in the
    // standard file-error box; other failures are reported in a box of their own.
    void Dispatch(const std::function<void()>& handler);
    void ConnectCommands();
    void BuildMenus();
    void CenterOnAvailableArea();
    void LoadWorkFiles();
    void LoadSettingsFields();
    void EnableItem(int id, bool enable);
    WaveFrame& waveFrame() const;
    TapFields tapFields();
    void ArmRhythmCapture();
    // The playback engine's part of start-up and shutdown.
    void SetUpPlayback();
    void ShutDownPlayback();

    std::string m_strRoot;
    TapClock& m_tapClock;
    DialogMessageSink m_playbackMessages{this};
    std::unique_ptr<PlaybackPump> m_playback;
    bool m_bPlaybackShutDown = false;
    std::function<void(int)> m_exitProcess;
    QWidget* m_pSurface = nullptr;
    std::unique_ptr<DialogControls> m_controls;
    QMenu* m_pSystemMenu = nullptr;
    int m_nTimerId = 0;
};

}  // namespace voxmelo
