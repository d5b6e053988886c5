#include "app/RedTint.h"

#include <algorithm>

namespace tivrel {

namespace {

// The panel's RGB(6, 6, 6) and the dark edge of the icon's antialiasing stay untouched.
constexpr int kPanelDarkness = 24;

} // namespace

QImage redTinted(const QImage& picture) {
    QImage red = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < red.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(red.scanLine(y));
        for (int x = 0; x < red.width(); ++x) {
            const QRgb pixel = line[x];
            if (std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < kPanelDarkness)
                continue;
            const int lightness = qGray(pixel);
            line[x] = qRgba(150 + lightness * 105 / 255, lightness * 2 / 5, lightness * 2 / 5,
                            qAlpha(pixel));
        }
    }
    return red;
}

} // namespace tivrel
