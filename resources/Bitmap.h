#pragma once

#include <QByteArray>
#include <QImage>

namespace tivrel {

// Decodes a Windows bitmap held in memory, of the plain kind the window's pictures are: 24 or
// 32 bits a pixel, uncompressed, rows bottom-up or top-down. Gives an opaque image in the format
// a pixmap keeps (QImage::Format_RGB32), or a null image for anything else (compressed,
// palette, damaged or cut short). Read here rather than by Qt's image reader, which loads its
// image-format plugins to learn who else might read the file.
QImage decodeBitmap(const QByteArray& data);

} // namespace tivrel
