#include "Guards.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ExifTagUtil.h"
#include "image/ImageIO.h"
#include "image/ImageProcessor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
#include <zlib.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// The decode budget a test sets, the default again afterwards.
class BudgetGuard {
public:
    explicit BudgetGuard(qint64 bytes) { ImageIO::setDecodeBudget(bytes); }
    ~BudgetGuard() { ImageIO::setDecodeBudget(0); }
};

// A picture of that size, quick to write: flat colour with a mark in the top-left corner.
QString bigPicture(const QString& path, QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(QColor(40, 90, 160));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelColor(x, y, Qt::red);
    QImageWriter writer(path);
    writer.setCompression(1);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

// The bytes of the file with its header claiming another size: a JPEG's SOF, or a PNG's IHDR (CRC kept right).
QByteArray claimingSize(QByteArray bytes, quint32 width, quint32 height)
{
    if (bytes.startsWith("\xFF\xD8")) {
        const qsizetype sof = bytes.indexOf("\xFF\xC0");
        qToBigEndian<quint16>(quint16(height), bytes.data() + sof + 5);
        qToBigEndian<quint16>(quint16(width), bytes.data() + sof + 7);
        return bytes;
    }
    qToBigEndian<quint32>(width, bytes.data() + 16);
    qToBigEndian<quint32>(height, bytes.data() + 20);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17));
    qToBigEndian<quint32>(crc, bytes.data() + 29);
    return bytes;
}

} // namespace

TEST(BigPictures, CameraSizedPngsOpenConvertAndTurn)
{
    TempHome home;
    const AlbumRegistryGuard registry;
    // Beyond Qt's default allocation limit of 128 MB: a 36 MP frame and a 16-bit export.
    const QString frame = bigPicture(home.path() + "/frame.png", {7360, 4912}, QImage::Format_RGB32);
    const QString deep = bigPicture(home.path() + "/deep.png", {6000, 4000}, QImage::Format_RGBA64);
    QString error;
    EXPECT_EQ(ImageIO::read(frame, &error).size(), QSize(7360, 4912)) << error.toStdString();
    EXPECT_EQ(ImageIO::read(deep, &error).size(), QSize(6000, 4000)) << error.toStdString();
    EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(frame, "Sea", false, [](const QString&) { return true; }));
    EXPECT_EQ(QImageReader(home.path() + "/frame.jpg").size(), QSize(7360, 4912));
    EXPECT_TRUE(ImageProcessor::rotateImage90Degrees(deep, true));
    EXPECT_EQ(QImageReader(deep).size(), QSize(4000, 6000));
}

TEST(BigPictures, LyingHeadersCostTheirBytesNotTheirClaim)
{
    TempHome home;
    const QString small = writeImage(home.path() + "/small.jpg", gradientImage({640, 480}));
    const QString jpeg = home.write("lie.jpg", claimingSize(readFile(small), 65000, 65000));
    const QString smallPng = writeImage(home.path() + "/small.png", gradientImage({64, 64}));
    const QString png = home.write("lie.png", claimingSize(readFile(smallPng), 60000, 60000));
    struct Case {
        QString path;
        QSize box;
        bool shown; // else refused
    };
    const Case cases[] = {
        {jpeg, QSize(), false},         // 65000 x 65000 whole: over any budget, refused before decoding
        {jpeg, QSize(200, 200), true},  // fitted: the reduced picture, grey where the data ran out
        {png, QSize(), false},
        {png, QSize(200, 200), false},  // reduced while read: the rows are not there, refused at the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.box.isValid() ? " fitted" : " whole"));
        const QByteArray before = readFile(c.path);
        QElapsedTimer clock;
        clock.start();
        QString error;
        const QImage image = ImageIO::read(c.path, &error, c.box);
        std::printf("  %s %s: %lld ms\n", qPrintable(QFileInfo(c.path).fileName()), c.box.isValid() ? "fitted" : "whole",
                    static_cast<long long>(clock.elapsed()));
        EXPECT_EQ(!image.isNull(), c.shown) << error.toStdString();
        if (!c.shown && !c.box.isValid()) {
            EXPECT_TRUE(ImageIO::isBudgetRefusal(error)) << error.toStdString();
            EXPECT_TRUE(error.contains(c.path == jpeg ? "65000 x 65000" : "60000 x 60000")) << error.toStdString();
        }
        if (!c.shown) {
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_EQ(readFile(c.path), before) << "nothing written";
    }
}

TEST(BigPictures, TheBudgetRefusesWhatItCannotHoldAndNothingIsWritten)
{
    TempHome home;
    const QString jpeg = writeImage(home.path() + "/a.jpg", gradientImage({1000, 1000}));
    const QString png = writeImage(home.path() + "/a.png", gradientImage({1000, 1000}));
    const QByteArray jpegBytes = readFile(jpeg), pngBytes = readFile(png);
    const BudgetGuard small(1 << 20); // 1 MB: a 1000 x 1000 picture needs 4
    for (const QString& f : {jpeg, png}) {
        SCOPED_TRACE(f.toStdString());
        QString error;
        EXPECT_TRUE(ImageIO::read(f, &error).isNull());
        EXPECT_TRUE(error.contains("1000 x 1000")) << error.toStdString();
        EXPECT_FALSE(ImageProcessor::rotateImage180Degrees(f));
    }
    QString error;
    const int reduction = ImageIO::reductionFor({1000, 1000}, {100, 100});
    EXPECT_EQ(ImageIO::read(jpeg, &error, QSize(100, 100)).size(), QSize(1000, 1000) / reduction) << "reduced to fit, it fits: " << error.toStdString();
    EXPECT_EQ(readFile(jpeg), jpegBytes);
    EXPECT_EQ(readFile(png), pngBytes);
}

TEST(BigPictures, ARegionDecodesToTheWholeDecodesPixelsInEveryOrientation)
{
    TempHome home;
    const QByteArray stored = readFile(writeImage(home.path() + "/s.jpg", gradientImage({301, 203})));
    const QRect regions[] = {QRect(0, 0, 40, 30), QRect(37, 21, 53, 47), QRect(150, 100, 1, 1)};
    for (int orientation : {1, 2, 3, 5, 6, 7, 8}) {
        const QString path = home.write(QString("o%1.jpg").arg(orientation), withExif(stored, orientationTiff(orientation)));
        const QImage whole = ImageIO::read(path);
        ASSERT_FALSE(whole.isNull());
        const QRect corner(whole.width() - 25, whole.height() - 19, 25, 19);
        for (const QRect& r : {regions[0], regions[1], regions[2], corner}) {
            SCOPED_TRACE(QString("orientation %1, region %2,%3 %4x%5").arg(orientation).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString());
            QString error;
            const QImage part = ImageIO::readRegion(path, r, &error);
            ASSERT_FALSE(part.isNull()) << error.toStdString();
            const QImage a = part.convertToFormat(QImage::Format_RGB32), b = whole.copy(r).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(a.size(), b.size());
            int differing = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                        first = QPoint(x, y);
            EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << " " << std::hex << a.pixel(first) << " vs " << b.pixel(first);
        }
    }
}

TEST(BigPictures, APngLargerThanTheBoxIsReducedWhileRead)
{
    TempHome home;
    // A picture with a sharp edge and transparency, in the layouts PNG has: 8 and 16 bits, grey and colour.
    struct Case {
        const char* name;
        QImage::Format format;
    };
    const Case cases[] = {{"rgb8.png", QImage::Format_RGB32}, {"rgba16.png", QImage::Format_RGBA64}, {"grey8.png", QImage::Format_Grayscale8},
                          {"argb8.png", QImage::Format_ARGB32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage source(1200, 900, QImage::Format_ARGB32);
        source.fill(QColor(200, 40, 40));
        for (int y = 0; y < 900; ++y)
            for (int x = 600; x < 1200; ++x)
                source.setPixelColor(x, y, QColor(20, 60, 220, c.format == QImage::Format_ARGB32 ? 128 : 255));
        const QString path = writeImage(home.path() + "/" + c.name, source.convertToFormat(c.format));
        QSize full;
        QString error;
        const QImage reduced = ImageIO::read(path, &error, QSize(300, 225), &full, 1.0);
        ASSERT_FALSE(reduced.isNull()) << error.toStdString();
        EXPECT_EQ(full, QSize(1200, 900));
        EXPECT_EQ(reduced.size(), QSize(300, 225)) << "four times smaller, just covering the box";
        // Each side of the edge keeps its colour; the averaging does not blur across more than a block.
        const QImage whole = ImageIO::read(path).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(reduced.pixel(10, 10), whole.pixel(40, 40));
        EXPECT_EQ(reduced.pixel(290, 200), whole.pixel(1160, 800));
    }
}

TEST(BigPictures, OnlyDataThatIsMissingTurnsGrey)
{
    TempHome home;
    const QString path = writeImage(home.path() + "/g.jpg", gradientImage({333, 250}));
    const QByteArray bytes = readFile(path);
    const QImage whole = ImageIO::read(path);
    // Without its end marker every bit is still there: the same pixels.
    ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
    const QString unmarked = home.write("unmarked.jpg", bytes.left(bytes.size() - 2));
    EXPECT_EQ(ImageIO::read(unmarked), whole);
    // Cut short: the top is the picture's, the bottom grey.
    const QString cut = home.write("cut.jpg", bytes.left(bytes.size() / 2));
    const QImage half = ImageIO::read(cut);
    ASSERT_EQ(half.size(), whole.size());
    EXPECT_EQ(half.copy(0, 0, 333, 16), whole.copy(0, 0, 333, 16));
    EXPECT_EQ(QColor(half.pixel(300, 245)).red(), 0x80);
}
