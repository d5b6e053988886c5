#pragma once

#include <QColor>

namespace tivrel {

// The contrast of two colours as accessibility guidelines measure it: from 1 (the same) to 21
// (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// Text at least this far from its background reads comfortably.
inline constexpr double kReadableContrast = 4.5;

// The desktop's text colour where it reads on a background the window fixes (the reading
// area, the window's face), and otherwise black or white, whichever stands out more: a dark
// desktop's white text must not end up on the light reading area.
QColor readableOn(const QColor& background, const QColor& preferred);

} // namespace tivrel
