/*
 * Reads the fixed-offset fields of the 14-byte file header and the 40-byte info header, rejects
 * any combination it cannot copy directly, and checks that the data holds every padded row before
 * allocating. It then copies the pixels row by row into a QImage, reversing row order for
 * bottom-up files.
 */
#include "resources/Bitmap.h"

#include <cstdint>

namespace tivrel {

namespace {

constexpr int maxSide = 8192;
constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40; // BITMAPINFOHEADER; later versions only add to it
constexpr std::uint32_t uncompressed = 0;    // BI_RGB

// Assembles `bytes` bytes from offset `at`, least significant first: 36 00 00 00 gives 54. Every
// read here ends by offset 34, inside the 54 bytes checked on entry.
std::uint32_t littleEndian(const QByteArray& data, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

} // namespace

QImage decodeBitmap(const QByteArray& data) {
    if (data.size() < qsizetype(fileHeaderSize + infoHeaderSize) || !data.startsWith("BM"))
        return {};
    const std::uint32_t pixelsAt = littleEndian(data, 10, 4);
    const std::uint32_t headerSize = littleEndian(data, 14, 4);
    const auto width = static_cast<std::int32_t>(littleEndian(data, 18, 4));
    const auto signedHeight = static_cast<std::int32_t>(littleEndian(data, 22, 4));
    const std::uint32_t planes = littleEndian(data, 26, 2);
    const std::uint32_t bits = littleEndian(data, 28, 2);
    const std::uint32_t compression = littleEndian(data, 30, 4);
    // A negative height means the rows are stored top-down.
    const bool topDown = signedHeight < 0;
    // Negated in 64 bits, so a stored INT32_MIN becomes 2147483648 instead of overflowing, and
    // then fails the maxSide test.
    const std::int64_t height = topDown ? -std::int64_t(signedHeight) : signedHeight;
    if (headerSize < infoHeaderSize || planes != 1 || (bits != 24 && bits != 32) ||
        compression != uncompressed || width <= 0 || width > maxSide || height <= 0 ||
        height > maxSide || pixelsAt < fileHeaderSize + headerSize)
        return {};
    const int bytesPerPixel = static_cast<int>(bits / 8);
    // Each row is padded to a whole number of 32-bit words.
    const qsizetype stride = (qsizetype(width) * bytesPerPixel + 3) / 4 * 4;
    // With both sides at most 8192 and 4 bytes a pixel, stride * height is at most 268435456, so
    // this sum cannot overflow qsizetype.
    if (qsizetype(pixelsAt) + stride * height > data.size())
        return {};

    QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto* pixels = reinterpret_cast<const unsigned char*>(data.constData()) + pixelsAt;
    for (int y = 0; y < image.height(); ++y) {
        const qsizetype row = topDown ? y : image.height() - 1 - y;
        const unsigned char* source = pixels + row * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // At 32 bits the fourth byte is stepped over; qRgb makes every pixel opaque.
        for (int x = 0; x < width; ++x, source += bytesPerPixel)
            line[x] = qRgb(source[2], source[1], source[0]); // stored blue, green, red
    }
    return image;
}

} // namespace tivrel
