#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <functional>
#include <memory>
#include <string>

#include "app/creation_options.h"
#include "app/unsaved_work.h"
#include "workspace/workspace.h"

class QAction;
class QComboBox;
class QSettings;
class QMenu;

namespace voxmelo {

class BarProposalController;
class SnapPreview;
class CounterLabels;
class CreationCommands;
class DialogControls;
class ListeningCommands;
class MergeCommand;
class NoteEditorController;
class NoteEditorView;
class NoteSounder;
class PageView;
class PlaybackController;
class SongDisplay;
class TapClock;
class TapController;
class ValueBoxes;
class WaveOutDevice;
class WorkbenchPanel;

// The main dialog "Zizu zeda varar": its controls wired to the workspace (what the window
// shows) and the controllers that own playback, tapping, the note editor and the bar proposal,
// and to the commands of the song display, the listenings, the creation and the merge. The
// handlers of the original dialog's commands keep their names.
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

    // What the window shows; the menus set the analysis and the snap of its creation.
    Workspace& workspace() { return m_workspace; }
    void SetAnalysis(Analysis analysis);
    void SetSnapTaps(bool snap);
    // "Tap the bars": plays the song and takes taps whatever count.bin holds; count.bin keeps
    // the old rhythm until a creation uses the new taps.
    void TapTheBars();
    // "Complete the bars", "Find the bars", "Accept the proposed bars" and "Discard the proposed
    // bars", for the Bars menu.
    QList<QAction*> BarProposalItems() const;

    // The file "Listen ... with notes" writes and plays: notes-practice.wav in the user's
    // cache folder unless set.
    void SetNotesPracticePath(std::string path);
    // Where the window's size is remembered; nothing when not set (tests).
    void UseWindowSettings(QSettings& settings) { m_windowSettings = &settings; }
    // What sounds a selected or changed note (a tone on the default output unless set).
    void SetNoteSounder(std::unique_ptr<NoteSounder> sounder);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Handlers, each run as the button, menu or window message runs it.
    bool OnInitDialog();
    bool OnClose();
    void OnAppExit();

    // Wiring: the controls, the menus and the controllers' signals to the window.
    void ConnectCommands();
    void ConnectControllers();
    void BuildMenus();
    // Runs a handler as the framework would (RunHandler).
    void Dispatch(const std::function<void()>& handler);

    // What the window shows, from the workspace: the files of the work folder at start-up,
    // count.bin as it is on disk now (the taps, the status and the buttons that need a
    // rhythm), the taps (bar lines, counter, title), the music data.
    void LoadWorkFiles();
    void LoadRhythm();
    void ShowTaps();
    void ShowMusic();
    void ShowStatus(const char* status);
    void ShowFeedback(const QString& text);
    // The hint line: what comes next, as the song, the rhythm and the music data stand.
    void ShowNextStep();
    // The caption and the work folder, marked with "*" while work is unsaved.
    void ShowTitle();
    // Writes settei.bin when it was loaded (a failure is shown, closing goes on).
    void SaveSettingsForClosing();

    Workspace m_workspace;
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

    CreationOptions m_options;
    std::unique_ptr<ValueBoxes> m_values;
    UnsavedWork m_unsavedWork;
    // The singer agreed to drop the unsaved work for the close under way.
    bool m_bDropAgreed = false;
    bool m_bSettingsLoaded = false;
    QSettings* m_windowSettings = nullptr;

    std::unique_ptr<PageView> m_pageView;
    WorkbenchPanel* m_workbench = nullptr;
    std::unique_ptr<CounterLabels> m_counters;
    NoteEditorView* m_noteView = nullptr;
    // Before the controllers: a sound device is closed while the window still stands.
    std::unique_ptr<NoteSounder> m_noteSounder;

    PlaybackController* m_playback = nullptr;
    TapController* m_tapping = nullptr;
    NoteEditorController* m_noteEditing = nullptr;
    BarProposalController* m_barProposal = nullptr;
    SnapPreview* m_snapPreview = nullptr;
    SongDisplay* m_songDisplay = nullptr;
    ListeningCommands* m_listening = nullptr;
    CreationCommands* m_creation = nullptr;
    std::unique_ptr<MergeCommand> m_merge;
};

}  // namespace voxmelo
