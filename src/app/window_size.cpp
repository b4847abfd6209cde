#include "app/window_size.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>

namespace voxmelo {

namespace {

// The opening size where the screen has room for it and none was remembered; on a laptop of
// 1366 x 768 the window opens at 90 % of the screen, under 700 px high.
constexpr QSize kPreferredSize(1400, 900);
constexpr double kShareOfScreen = 0.9;
const char* const kSizeKey = "window/size";
// What a screen needs beside the original dialog for the note view and the parts below it.
constexpr int kAddedWidth = 440;

bool WideScreen(int surfaceWidth) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    return area.width() >= area.height() && area.width() >= surfaceWidth + kAddedWidth;
}

void SizeForScreen(QWidget& window, const QSettings* settings) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize remembered = settings != nullptr ? settings->value(kSizeKey).toSize() : QSize();
    QSize size = remembered.isValid()
                     ? remembered
                     : kPreferredSize.boundedTo(QSize(int(area.width() * kShareOfScreen),
                                                      int(area.height() * kShareOfScreen)));
    // The style's frames count in the smallest size only once the parts are polished.
    for (QWidget* part : window.findChildren<QWidget*>()) {
        part->ensurePolished();
    }
    window.layout()->invalidate();
    window.layout()->activate();
    size = size.boundedTo(area.size()).expandedTo(window.layout()->totalMinimumSize());
    window.resize(size);
}

}  // namespace

void ArrangeParts(QVBoxLayout& layout, QWidget& dialogArea, QWidget& noteView, QWidget& workbench) {
    // The original dialog keeps its size and place at the top left. What was added goes where
    // the screen has room: beside it on a wide screen, below it on a tall one; the note view
    // takes whatever space the window gives.
    if (WideScreen(dialogArea.width())) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(&dialogArea, 0, Qt::AlignLeft | Qt::AlignTop);
        auto* added = new QVBoxLayout;
        added->setSpacing(0);
        added->addWidget(&noteView, 1);
        added->addWidget(&workbench, 0);
        row->addLayout(added, 1);
        layout.addLayout(row, 1);
    } else {
        layout.addWidget(&dialogArea, 0, Qt::AlignLeft | Qt::AlignTop);
        layout.addWidget(&workbench, 0);
        layout.addWidget(&noteView, 1);
    }
}

void ShowSizedAndCentred(QWidget& window, const QSettings* settings) {
    // Sized first, then shown: the window's frame, which counts in its size, exists only once
    // it is shown.
    SizeForScreen(window, settings);
    window.show();
    // Showing makes the first push button the default one; the template names none, so only
    // the button holding the focus answers Enter.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        button->setDefault(false);
    }
    const QRect frame = window.frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    // Centred; a window larger than the screen keeps its title bar and close box on it.
    window.move(area.left() + std::max(0, (area.width() - frame.width()) / 2),
                area.top() + std::max(0, (area.height() - frame.height()) / 2));
}

void RememberSize(const QWidget& window, QSettings* settings) {
    if (settings != nullptr) {
        settings->setValue(kSizeKey, window.size());
    }
}

}  // namespace voxmelo
