/*
 * Converts template coordinates to pixels from a font's metrics: baseX_ is the average letter
 * width and baseY_ the line height. X scales by baseX_/4 and Y by baseY_/8, both rounded to the
 * nearest pixel.
 */
#include "app/dialog_kit/dialog_units.h"

#include <QFontMetrics>

namespace voxmelo {

namespace {

// a × b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c) {
    // For example MulDiv(10, 7, 4) is (70 + 2) / 4 = 18, rounding 17.5 up.
    return (a * b + c / 2) / c;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // For letters 364 pixels wide, 364 / 26 = 14, and (14 + 1) / 2 = 7, the average of the 52
    // letters rounded.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::X(int units) const {
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}

QFont DialogFont(int points) {
    // The face is asked for by name with a sans-serif hint, which Qt can use to choose a
    // substitute when that face is absent.
    QFont font("Noto Sans CJK JP", points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace voxmelo
