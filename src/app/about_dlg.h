#pragma once

#include <QDialog>
#include <memory>

namespace voxmelo {

class DialogControls;

// The about box: the program icon, its name and version, and OK.
class CAboutDlg : public QDialog {
  public:
    CAboutDlg(const QIcon& icon, QWidget* parent);
    ~CAboutDlg() override;

  private:
    std::unique_ptr<DialogControls> m_controls;
};

}  // namespace voxmelo
