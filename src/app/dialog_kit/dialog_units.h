#pragma once

#include <QFont>
#include <QRect>

namespace voxmelo {

// Dialog units of a dialog font: x is a quarter of the font's average character width, y an
// eighth of its height. The average width is that of the 52 letters A-Z and a-z, rounded.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

  private:
    int baseX_;
    int baseY_;
};

// The dialogs' font: 9 points of a sans-serif face that has the Japanese characters.
QFont DialogFont(int points);

}  // namespace voxmelo
