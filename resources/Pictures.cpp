#include "resources/Pictures.h"

#include "resources/Bitmap.h"
#include "resources/Jpeg.h"

#include <QResource>
#include <QString>

namespace tivrel::pictures {
namespace {

// The pictures are compiled in under this prefix (see resources/CMakeLists.txt), stored as they
// are, so that their bytes are read where they lie in the executable, without a copy.
QByteArray resourceBytes(const char* fileName) {
    const QResource resource(QStringLiteral(":/pictures/") + QLatin1String(fileName));
    return resource.isValid() ? resource.uncompressedData() : QByteArray();
}

QImage jpeg(const char* fileName) {
    return decodeJpeg(resourceBytes(fileName));
}

QImage bitmap(const char* fileName) {
    return decodeBitmap(resourceBytes(fileName));
}

} // namespace

QImage frontPanel() {
    return jpeg("front_panel.jpg");
}
QImage co2Output() {
    return jpeg("co2_output.jpg");
}
QImage o2Output() {
    return jpeg("o2_output.jpg");
}
QImage linkSymbol() {
    return jpeg("link.jpg");
}

QImage spreadsheet() {
    return bitmap("spreadsheet.bmp");
}
QImage spreadsheetGrey() {
    return bitmap("spreadsheet_grey.bmp");
}

QImage loadGlyph() {
    return bitmap("load.bmp");
}
QImage saveGlyph() {
    return bitmap("save.bmp");
}
QImage resetGlyph() {
    return bitmap("reset.bmp");
}
QImage sendGlyph() {
    return bitmap("send.bmp");
}
QImage fetchGlyph() {
    return bitmap("fetch.bmp");
}
QImage loadGlyphGrey() {
    return bitmap("load_grey.bmp");
}
QImage saveGlyphGrey() {
    return bitmap("save_grey.bmp");
}
QImage resetGlyphGrey() {
    return bitmap("reset_grey.bmp");
}
QImage sendGlyphGrey() {
    return bitmap("send_grey.bmp");
}
QImage fetchGlyphGrey() {
    return bitmap("fetch_grey.bmp");
}

QImage switchOff() {
    return bitmap("switch_off.bmp");
}
QImage switchOn() {
    return bitmap("switch_on.bmp");
}

QImage programIcon() {
    return bitmap("icon.bmp");
}

QImage withBottomLeftTransparent(const QImage& bitmap) {
    if (bitmap.isNull())
        return bitmap;
    // Premultiplied, the form a pixmap or a painter keeps pictures with transparency in: nothing
    // converts it again. Its pixels are either clear or opaque, and read the same either way.
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb clear = out.pixel(0, out.height() - 1) | 0xff000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xff000000u) == clear)
                line[x] = 0;
    }
    return out;
}

} // namespace tivrel::pictures
