// Reading the window's bitmaps without Qt's image reader: every bitmap the program ships reads
// as Qt itself reads it, rows and padding land where they belong, and anything but a plain
// 24- or 32-bit bitmap, or one cut short, gives a null image instead of garbage.
#include "resources/Bitmap.h"

#include <QFile>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tivrel::decodeBitmap;

// A bitmap file with BITMAPINFOHEADER, written field by field as Windows lays it out. Pixel
// (x, y) of the picture, y from the top, is blue x * 10, green y * 20, red 200.
struct BitmapFile {
    int width = 3;
    int height = 2;
    bool topDown = false;
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;

    static QColor colourAt(int x, int y) { return QColor(200, y * 20, x * 10); }

    QByteArray bytes() const {
        const int stride = (width * bits / 8 + 3) / 4 * 4;
        const int pixelsAt = 14 + static_cast<int>(headerSize);
        QByteArray out;
        const auto put = [&out](std::uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                out.append(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        out.append("BM");
        put(static_cast<std::uint32_t>(pixelsAt + stride * height), 4);
        put(0, 4);
        put(static_cast<std::uint32_t>(pixelsAt), 4);
        put(headerSize, 4);
        put(static_cast<std::uint32_t>(width), 4);
        put(static_cast<std::uint32_t>(topDown ? -height : height), 4);
        put(1, 2);
        put(static_cast<std::uint32_t>(bits), 2);
        put(compression, 4);
        out.append(QByteArray(static_cast<int>(headerSize) - 20, '\0'));
        for (int row = 0; row < height; ++row) {
            const int y = topDown ? row : height - 1 - row;
            QByteArray line;
            for (int x = 0; x < width; ++x) {
                const QColor c = colourAt(x, y);
                line.append(static_cast<char>(c.blue()));
                line.append(static_cast<char>(c.green()));
                line.append(static_cast<char>(c.red()));
                if (bits == 32)
                    line.append('\x00'); // unused: the picture stays opaque
            }
            line.append(QByteArray(stride - line.size(), '\x55')); // padding, never read
            out.append(line);
        }
        return out;
    }
};

void expectPicture(const QImage& image, const BitmapFile& file) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(file.width, file.height));
    for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x)
            EXPECT_EQ(image.pixel(x, y), BitmapFile::colourAt(x, y).rgb()) << x << "," << y;
}

struct LayoutCase {
    const char* name;
    BitmapFile file;
};

void PrintTo(const LayoutCase& tested, std::ostream* out) {
    *out << tested.name;
}

class BitmapLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BitmapLayout, EveryPixelLandsInItsPlace) {
    expectPicture(decodeBitmap(GetParam().file.bytes()), GetParam().file);
}

// Widths 1 to 3 at 24 bits leave 1 to 3 bytes of padding at the end of each row; a longer
// header (BITMAPV5HEADER) only moves the pixels further in.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, BitmapLayout,
    ::testing::Values(LayoutCase{"BottomUp", {}}, LayoutCase{"TopDown", {.topDown = true}},
                      LayoutCase{"OneColumn", {.width = 1, .height = 3}},
                      LayoutCase{"TwoColumns", {.width = 2, .height = 3}},
                      LayoutCase{"ThirtyTwoBits", {.width = 3, .height = 3, .bits = 32}},
                      LayoutCase{"VersionFiveHeader", {.headerSize = 124}}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct RefusedCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const RefusedCase& tested, std::ostream* out) {
    *out << tested.name;
}

class RefusedBitmap : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBitmap, GivesNullImage) {
    EXPECT_TRUE(decodeBitmap(GetParam().bytes).isNull());
}

QByteArray cutShort(QByteArray bytes, int by) {
    bytes.chop(by);
    return bytes;
}

QByteArray withByte(QByteArray bytes, int at, char value) {
    bytes[at] = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, RefusedBitmap,
    ::testing::Values(RefusedCase{"Empty", {}},
                      RefusedCase{"NotABitmap", withByte(BitmapFile{}.bytes(), 0, 'X')},
                      RefusedCase{"LastByteMissing", cutShort(BitmapFile{}.bytes(), 1)},
                      RefusedCase{"HeaderOnly", BitmapFile{}.bytes().left(54)},
                      RefusedCase{"RunLengthCompressed", BitmapFile{.compression = 1}.bytes()},
                      RefusedCase{"Palette", BitmapFile{.bits = 8}.bytes()},
                      RefusedCase{"OldShortHeader", BitmapFile{.headerSize = 12}.bytes()},
                      RefusedCase{"NoWidth", BitmapFile{.width = 0}.bytes()},
                      RefusedCase{"TwoPlanes", withByte(BitmapFile{}.bytes(), 26, 2)},
                      RefusedCase{"PixelsBeyondTheEnd", withByte(BitmapFile{}.bytes(), 11, 0x10)}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The bitmaps the program ships, read by our decoder and by Qt's own reader.
class ShippedBitmap : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedBitmap, ReadsAsQtReadsIt) {
    QFile file(QStringLiteral(":/pictures/") + QLatin1String(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QImage ours = decodeBitmap(bytes);
    const QImage qts = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(qts.isNull());
    EXPECT_EQ(ours, qts);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShippedBitmap,
                         ::testing::Values("spreadsheet.bmp", "spreadsheet_grey.bmp", "load.bmp",
                                           "load_grey.bmp", "save.bmp", "save_grey.bmp",
                                           "reset.bmp", "reset_grey.bmp", "send.bmp",
                                           "send_grey.bmp", "fetch.bmp", "fetch_grey.bmp",
                                           "switch_off.bmp", "switch_on.bmp", "icon.bmp"),
                         [](const auto& tested) {
                             std::string name = tested.param;
                             for (char& c : name)
                                 if (c == '.' || c == '_')
                                     c = 'X';
                             return name;
                         });

} // namespace
