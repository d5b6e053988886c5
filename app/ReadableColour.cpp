/*
 * Computes relative luminance by linearising each sRGB channel and weighting it, then forms the
 * contrast ratio. readableOn keeps the preferred colour at a ratio of 4.5 or more, and otherwise
 * picks black or white.
 */
#include "app/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace tivrel {

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) +
           0.0722 * channel(rgb.blue());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred) {
    if (contrastRatio(background, preferred) >= kReadableContrast)
        return preferred;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // On white, black scores 21 and white scores 1, so the result is black; a tie also picks
    // black.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

} // namespace tivrel
