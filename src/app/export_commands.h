#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace voxmelo {

class CVoiceEditDlg;
struct ExportSource;

// How the user picks the file an export writes; an empty string when cancelled. Tests put
// answers in place of the file dialogs.
struct ExportChoosers {
    std::function<QString(QWidget* owner, const QString& suggested)> midiFile;
    std::function<QString(QWidget* owner, const QString& suggested)> scoreFile;
};

// The standard file dialogs.
ExportChoosers FileDialogExportChoosers();

// File > "Export MIDI..." and "Export score...": the notes as the note editor shows them,
// edits not saved yet included (the files' music data when it shows none), with the singing
// before the first bar as their pickup.
class ExportCommands : public QObject {
  public:
    ExportCommands(CVoiceEditDlg& dialog, std::string root, ExportChoosers choosers);

    // Without an ending the file gets .mid, or .musicxml.
    void ExportMidi(const QString& file);
    void ExportScore(const QString& file);

  private:
    void AddItems();
    ExportSource ShownSource() const;
    void Export(QString path, std::string_view writerId);

    CVoiceEditDlg& dialog_;
    std::string root_;
    ExportChoosers choosers_;
};

}  // namespace voxmelo
