#pragma once

#include <QFont>
#include <QString>
#include <string>

namespace voxmelo {

class DialogControls;
class DialogScrollBar;
struct CreationOptions;
struct DataExchange;

// The original dialog's value boxes, option groups, scroll bars and status line, exchanged with
// what they show: the song's length, the page, the creation's options and the status.
class ValueBoxes {
  public:
    // font: the dialog's, which a text too long for its box is shown smaller than.
    ValueBoxes(const DialogControls& controls, CreationOptions& options, QFont font);

    // Shows the held values in the controls (false) or takes the controls' values back (true).
    void UpdateData(bool saveAndValidate);
    void ShowStatus(const QString& status);
    // The status the next UpdateData(false) shows.
    void HoldStatus(const QString& status);
    void ShowSongLength(int bytes);
    void ShowPage(int page, int offset);
    // The numbers beside the two scroll bars, from the options, for the next UpdateData(false).
    void ShowOptionValues();
    // A scroll code of the click-timing or the noise-level bar.
    void OnHScroll(int request, int thumbPosition, DialogScrollBar* scrollBar);

  private:
    void DoDataExchange(DataExchange& dx);

    const DialogControls& controls_;
    CreationOptions& options_;
    QFont font_;
    int songLength_ = 0;
    int pageOffset_ = 0;
    int pageNumber_ = 0;
    int clickTiming_ = 0;
    int noiseLevel_ = 0;
    std::string status_;
};

}  // namespace voxmelo
