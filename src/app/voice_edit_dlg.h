#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/creation_options.h"
#include "app/song_view.h"
#include "app/unsaved_work.h"
#include "creation/creation_controller.h"
#include "musicdata/create_music.h"
#include "musicfiles/click_sound.h"
#include "musicfiles/settings_file.h"
#include "playback/message_sink.h"
#include "playback/playback_commands.h"
#include "rhythm/tap_recorder.h"
#include "workfiles/work_paths.h"

class QAction;
class QComboBox;
class QSettings;
class QVBoxLayout;
class QLabel;
class QMenu;
class QTimer;
class QUndoGroup;

namespace voxmelo {

class BarProposalEditor;
class BarSearch;
class ByteSource;
class DialogControls;
class NoteEditor;
class NoteEditorView;
class NoteSounder;
class DialogScrollBar;
class SongOverviewStrip;
class WorkbenchPanel;
class PlaybackCommands;
class PlaybackPump;
class TapClock;
class WaveOutDevice;
struct DataExchange;

// Shows the playback engine's messages in message boxes owned by the dialog.
// Shows the playback engine's messages in message boxes owned by the dialog, each naming the
// file that was to play. One failure is one box: a message already shown for this file is
// not shown again until the next playback starts.
class DialogMessageSink final : public MessageSink {
  public:
    explicit DialogMessageSink(QWidget* owner) : owner_(owner) {}
    // fileNote: what follows a message about the file (res/string_table.h); %1 is the path.
    void BeginPlayback(std::string path, const char* fileNote);
    void ShowMessage(PlaybackMessage message) override;

  private:
    QWidget* owner_;
    std::string path_;
    const char* fileNote_ = "";
    std::set<PlaybackMessage> shown_;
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
    // The work not saved yet that closing or opening another song would lose: each part that
    // holds some adds itself; whatever would drop it asks here first.
    UnsavedWork& Unsaved() { return m_unsavedWork; }
    // Marks the title when a part's unsaved work changed.
    void UnsavedWorkChanged() { ShowTitle(); }
    // Closes once the singer has agreed to drop the unsaved work, without asking again.
    void CloseAfterAsking();

    // The analysis the next creation uses (the Analysis menu sets it).
    void SetAnalysis(Analysis analysis) { m_creation.SetAnalysis(analysis); }
    // Whether a creation moves new taps onto the bar starts of the singing (the Bars menu sets
    // it; off until then).
    void SetSnapTaps(bool snap) { m_creation.SetSnapTaps(snap); }
    // "Tap the bars": plays the song and takes taps whatever count.bin holds; count.bin keeps
    // the old rhythm until a creation uses the new taps.
    void TapTheBars();

    // The file "Listen ... with notes" writes and plays: notes-practice.wav in the user's
    // cache folder unless set.
    void SetNotesPracticePath(std::string path) { m_notesPracticePath = std::move(path); }

    // Where the window's size is remembered; nothing when not set (tests).
    void UseWindowSettings(QSettings& settings) { m_windowSettings = &settings; }
    // What sounds a changed note (a tone on the default output unless set), and the folder of
    // the cached pitch curves (the user's cache unless set).
    void SetNoteSounder(std::unique_ptr<NoteSounder> sounder);
    void SetPitchCurveCache(const std::string& folder);
    // "Complete the bars", "Find the bars", "Accept the proposed bars" and "Discard the proposed
    // bars", for the Bars menu.
    QList<QAction*> BarProposalItems() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The song view and its note editor (note_editing.cpp).
    static bool WideScreen(int surfaceWidth);
    static std::string DefaultPitchCurveCache();
    void ArrangeParts(QVBoxLayout& layout);
    void SetUpNoteEditor();
    void OpenSongInNoteView(std::uint64_t dataBytes);
    void LoadNoteEditor();
    // The lane and "Listen ... with notes" follow the notes as edited.
    void ShowEditedMusic();
    void OnSaveMusic();
    void OnPlayFrom(double seconds);
    // Whether a creation may replace unsaved note edits (asked, No the default).
    bool MayReplaceNoteEdits();
    std::unique_ptr<ByteSource> OpenForPlayback(const std::string& path) const;
    // Bars proposed for the whole song, found from the singing or carried on from the taps,
    // edited in the song view and accepted as the taps of a round (bar_proposal_commands.cpp).
    void SetUpBarProposal();
    void OnCompleteBars();
    void OnFindBars();
    void OnAcceptBars();
    void OnDiscardBars();
    void SearchBars(std::vector<double> tapped);
    void ShowProposedBars(std::vector<double> starts);
    void EndBarProposal();
    // The right button's menu on the song view while bars are proposed: delete the line near
    // (line >= 0) or add one at `seconds`; accept or discard.
    void ShowBarLineMenu(QPoint at, double seconds, int line);
    void EnableBarCommands();
    // The opening size: the one remembered, else most of the screen; always on the screen.
    void SizeForScreen();
    void RememberSize();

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
    void OnUndoCreation();
    void OnMergeChannels();

    void OnListenNotes();
    void OnOverviewPage(int page);
    void OnRemoveTap();

    // Whether a song or the mix is playing.
    bool IsPlaying() const;
    void OnTapBars();
    void RecordTap();
    // Arms a capture when the song has no rhythm yet, or always for "Tap the bars".
    void ArmRhythmCapture(bool overStoredRhythm = false);
    // Whether a creation from the taps held may go ahead; says why not on the feedback line.
    bool RoundMayBeCreated();
    // Whether a press or the Space bar is a tap now: the song is heard from the "Listen to the
    // song" that armed the capture.
    bool TakingTaps() const;
    // The bar lines and the tap counter after the table changed.
    void ShowTaps();
    // The caption and the work folder, marked with "*" while work is unsaved.
    void ShowTitle();
    // Whether the user agrees to drop the taps that no creation has used yet.
    bool MayDiscardTaps();
    bool AskToDiscardTaps();

    // Plays `path`, naming it in any message, and follows the playback with the cursor.
    StartOutcome StartPlayback(const std::string& path);
    // The cursor, the time played and the page from what the device reports as played.
    void UpdatePlayPosition();
    void ShowPlayTime(double played, double total);
    // The notes of the music data in the work folders, when they belong to count.bin.
    void LoadLaneMusic();
    // The line below the strip that says what the last command did.
    void ShowFeedback(const QString& text);
    // What a creation or a thinning came to: the feedback line, the bar lines and the notes
    // lane.
    void ShowCreationStatus(const CreationStatus& status);
    // The song as shown, for a creation.
    SongOnDisplay ShownSong() const;
    void AddCounterLabels();
    // The counters' tips: the length as the header states it and as the file holds it, in
    // bytes and as a time; where the page starts; how many pages there are.
    void UpdateCounterTips(std::uint32_t stated, std::uint64_t onDisk);
    void UpdatePageTips();
    void FitStatusText();

    void DoDataExchange(DataExchange& dx);
    // Runs a handler as the framework would: a work-file error ends it and is reported in the
    // standard file-error box; other failures are reported in a box of their own.
    void Dispatch(const std::function<void()>& handler);
    void ConnectCommands();
    void BuildMenus();
    void CenterOnAvailableArea();
    void LoadWorkFiles();
    // count.bin as it is on disk now: the taps, the status and the buttons that need a rhythm.
    void LoadRhythm();
    // Writes settei.bin when it was loaded; settings never loaded are never written.
    void SaveSettings();
    // Saves the settings for closing: a failure is shown, and closing goes on.
    void SaveSettingsForClosing();
    void EnableItem(int id, bool enable);
    QComboBox& DeviceList() const;
    // A page step of "<" or ">": shows the page and its counters.
    void ShowPage(int page);
    // The playback engine's part of start-up and shutdown.
    void SetUpPlayback();
    void ShutDownPlayback();

    const WorkPaths m_paths;
    QString m_caption;
    QString m_root;
    QIcon m_hIcon;
    std::function<void(int)> m_exitProcess;

    // The controls, made from the dialog template on the surface below the menu bar.
    QWidget* m_pSurface = nullptr;
    // The original dialog at its top left, and to its right the room its counters' times need.
    QWidget* m_pSurfaceArea = nullptr;
    std::unique_ptr<DialogControls> m_controls;
    QMenu* m_pSystemMenu = nullptr;

    ShownValues m_shown;
    CreationOptions m_options;
    UnsavedWork m_unsavedWork;
    // The singer agreed to drop the unsaved work for the close under way.
    bool m_bDropAgreed = false;
    // The taps of the song, and the creations made from them.
    TapRecorder m_taps;
    CreationController m_creation;
    std::unique_ptr<SongView> m_songView;
    MergeChoices m_merge;
    // Until count.bin has been read the table is empty, which is a song without rhythm.
    bool m_bNoRhythmAtStart = true;
    // The read-back timer ("readBack"), started by the first display; it also lets repaints
    // draw the page.
    QTimer* m_readBackTimer = nullptr;
    bool m_bSettingsLoaded = false;
    // The song's sample count, from the last display that accepted it.
    double m_songSamples = 0;
    // The song plays from the "Listen to the song" that armed the capture.
    bool m_bListeningToSong = false;
    std::string m_notesPracticePath;

    WorkbenchPanel* m_workbench = nullptr;
    QTimer* m_positionTimer = nullptr;
    QLabel* m_counterLabels[3] = {};

    NoteEditorView* m_noteView = nullptr;
    std::unique_ptr<NoteSounder> m_noteSounder;
    NoteEditor* m_noteEditor = nullptr;
    QAction* m_saveMusic = nullptr;
    QSettings* m_windowSettings = nullptr;
    // The Edit menu's undo follows the note edits, or the proposed bars while they are shown.
    QUndoGroup* m_undoGroup = nullptr;
    BarProposalEditor* m_barProposal = nullptr;
    BarSearch* m_barSearch = nullptr;
    // The song the proposed bars belong to (its samples' offset and size).
    std::pair<std::uint64_t, std::uint64_t> m_proposedSong;
    QAction* m_completeBars = nullptr;
    QAction* m_findBars = nullptr;
    QAction* m_acceptBars = nullptr;
    QAction* m_discardBars = nullptr;
    // Set while a playback from a point opens the song; the cursor and the time played then
    // count from that sample.
    std::uint64_t m_playFromSample = 0;
    double m_playOffsetSamples = 0;

    DialogMessageSink m_playbackMessages{this};
    std::unique_ptr<PlaybackPump> m_playback;
    bool m_bPlaybackShutDown = false;
    int m_nDeviceId = -1;
};

}  // namespace voxmelo
