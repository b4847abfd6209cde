#pragma once

#include <string>

class QWidget;

namespace voxmelo {

struct WorkPaths;

// "Merge two mono files into one stereo file": three file dialogs and the merge, under the
// work-folder lock when the output lies in the work folder. A cancelled file dialog keeps the
// choice before.
class MergeCommand {
  public:
    MergeCommand(const WorkPaths& paths, QWidget& window) : paths_(paths), window_(window) {}

    void OnMergeChannels();

  private:
    const WorkPaths& paths_;
    QWidget& window_;
    std::string input1_;
    std::string input2_;
    std::string output_;
};

}  // namespace voxmelo
