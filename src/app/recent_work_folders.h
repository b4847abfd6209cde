#pragma once

#include <QSettings>
#include <QStringList>

namespace voxmelo {

// The work folders opened last, most recent first, kept in the user's settings.
class RecentWorkFolders {
  public:
    static constexpr int kKept = 6;

    explicit RecentWorkFolders(QSettings& settings) : settings_(settings) {}

    QStringList List() const;
    // Puts root first (once), dropping the oldest beyond kKept.
    void Remember(const QString& root);
    void Forget(const QString& root);

  private:
    void Store(const QStringList& roots);
    QSettings& settings_;
};

}  // namespace voxmelo
