/*
 * Keeps the recent work folders as one string list under one settings key, written and synced at
 * once on every change.
 */
#include "app/recent_work_folders.h"

#include <QDir>

namespace voxmelo {

namespace {

constexpr const char* kKey = "workFolders/recent";

}  // namespace

QStringList RecentWorkFolders::List() const {
    return settings_.value(kKey).toStringList();
}

void RecentWorkFolders::Remember(const QString& root) {
    // Cleaning an absolute path makes differently written forms of one folder a single entry, so
    // removeAll finds the earlier copy.
    const QString clean = QDir::cleanPath(QDir(root).absolutePath());
    QStringList roots = List();
    roots.removeAll(clean);
    roots.prepend(clean);
    Store(roots.mid(0, kKept));
}

void RecentWorkFolders::Forget(const QString& root) {
    QStringList roots = List();
    roots.removeAll(QDir::cleanPath(QDir(root).absolutePath()));
    Store(roots);
}

void RecentWorkFolders::Store(const QStringList& roots) {
    settings_.setValue(kKey, roots);
    settings_.sync();
}

}  // namespace voxmelo
