#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace voxmelo {

// Work that closing the window or opening another song would lose. Each part that holds some
// (the taps no creation has used yet, the note editor's unsaved edits) adds a provider that
// names it; whatever would drop work asks once, naming all of it, with No as the default.
class UnsavedWork {
  public:
    // A line naming the work at risk now ("7 taps not used for music data yet"); empty when
    // there is none.
    using Provider = std::function<QString()>;

    void Add(Provider provider) { providers_.push_back(std::move(provider)); }
    // The lines of every provider that holds work now.
    QStringList AtRisk() const;
    // Asks whether to go on with `action` (its caption: "Close", "Open work folder"...) and
    // drop the work at risk; true when there is none or the singer answers Yes.
    bool MayDrop(QWidget* owner, const QString& action) const;

  private:
    std::vector<Provider> providers_;
};

}  // namespace voxmelo
