#pragma once

#include <QImage>

namespace tivrel {

// A red copy of a picture that stands on the front panel's near-black: what lies on the panel
// keeps its shape and shading in red, the panel around it stays as it is. It marks the
// spreadsheet icon while the log cannot be written, at the icon's own size and place.
QImage redTinted(const QImage& picture);

} // namespace tivrel
