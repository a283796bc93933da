/*
 * Tests how ImageIO, ImageProcessor and ExifTagUtil cope with pictures that are large, lie about
 * their size, or are cut short. Each test builds its pictures under a TempHome, then checks sizes,
 * pixels and error text from ImageIO::read and ImageIO::readRegion. Refused reads and reads under
 * the decode budget must leave every file byte for byte as it was. Region reads are compared pixel
 * by pixel with a crop of the whole decode, both before and after prepareRegionReads builds its
 * row index.
 */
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

#include <gtest/gtest.h>

#include <cstdio>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// The decode budget a test sets, the default again afterwards.
class BudgetGuard {
public:
    explicit BudgetGuard(qint64 bytes) { ImageIO::setDecodeBudget(bytes); }
    // Runs on scope exit, so a failing ASSERT that returns early still leaves the tests that
    // follow with the default budget.
    ~BudgetGuard() { ImageIO::setDecodeBudget(0); }
};

} // namespace

// Each picture goes through the same chain: a whole read, a turn in place, a header check of the
// new size, and a pixel check that the content turned too.
TEST(BigPictures, CameraSizedPicturesOpenTurnAndConvert)
{
    TempHome home;
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
    };
    // Beyond Qt's default allocation limit of 128 MB: a 36 MP frame and a 16-bit export; and a 100 MP JPEG.
    const Case cases[] = {{"frame.png", {7360, 4912}, QImage::Format_RGB32},
                          {"deep.png", {6000, 4000}, QImage::Format_RGBA64},
                          {"huge.jpg", {11648, 8736}, QImage::Format_RGB32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // largePicture writes the file and returns its path; each case is above the 128 MB limit
        // the case comment names.
        const QString path = largePicture(home.path() + "/" + c.name, c.size, c.format);
        QString error;
        EXPECT_EQ(ImageIO::read(path, &error).size(), c.size) << error.toStdString();
        EXPECT_TRUE(ImageProcessor::rotateImage90Degrees(path, true));
        // QImageReader reads only the header, so this checks the stored size after the turn
        // without a second full decode.
        EXPECT_EQ(QImageReader(path).size(), c.size.transposed());
        // After the turn the width is the old height, so x = height - 10 lies near the right edge
        // of the top rows. For frame.png, 7360 x 4912 turns to 4912 wide, so the pixel read is at
        // x = 4902.
        const QRgb mark = ImageIO::read(path).pixel(c.size.height() - 10, 10);
        EXPECT_TRUE(qRed(mark) > 240 && qGreen(mark) < 16) << "the mark turned with it: " << std::hex << mark;
        if (QString(c.name).endsWith(".png")) { // tagged: converted to a JPEG beside it
            // A PNG cannot take the tag itself, so the test expects a .jpg written next to it with
            // the turned size.
            EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(path, "Sea", false, [](const QString&) { return true; }));
            EXPECT_EQ(QImageReader(QString(path).replace(".png", ".jpg")).size(), c.size.transposed());
        }
    }
}

// Each header is rewritten to claim far more pixels than its few kilobytes could encode, and the
// read must refuse cheaply.
TEST(BigPictures, LyingHeadersCostTheirBytesNotTheirClaim)
{
    TempHome home;
    const QString small = writeImage(home.path() + "/small.jpg", gradientImage({640, 480}));
    // claimingSize patches the dimensions of an already valid file, so the bytes decode but the
    // header lies.
    const QString jpeg = home.write("lie.jpg", claimingSize(readFile(small), 65000, 65000));
    const QString smallPng = writeImage(home.path() + "/small.png", gradientImage({64, 64}));
    const QString png = home.write("lie.png", claimingSize(readFile(smallPng), 60000, 60000));
    // A header within what its bytes can hold still shows, grey where the data ran out.
    const QString stretched = home.write("stretched.jpg", claimingSize(readFile(small), 1500, 1500));
    struct Case {
        QString path;
        QSize box;
        bool shown; // else refused before any pixel memory, naming the claimed size
    };
    const Case cases[] = {
        {jpeg, QSize(), false}, // 65000 x 65000 from a few KB: more than the bytes can hold (and any budget)
        {jpeg, QSize(200, 200), false},
        {png, QSize(), false},
        {png, QSize(200, 200), false},
        {stretched, QSize(200, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.box.isValid() ? " fitted" : " whole"));
        const QByteArray before = readFile(c.path);
        QElapsedTimer clock;
        clock.start();
        QString error;
        // An invalid QSize() asks for the whole picture; a valid box asks for a reduced read that
        // fits it.
        const QImage image = ImageIO::read(c.path, &error, c.box);
        // The time is only printed for inspection, not asserted.
        std::printf("  %s %s: %lld ms\n", qPrintable(QFileInfo(c.path).fileName()), c.box.isValid() ? "fitted" : "whole",
                    static_cast<long long>(clock.elapsed()));
        EXPECT_EQ(!image.isNull(), c.shown) << error.toStdString();
        if (!c.shown) {
            EXPECT_TRUE(ImageIO::isBudgetRefusal(error)) << error.toStdString();
            // The error must name the claimed size, which tells the refusal came from the header
            // and not from decoded data.
            EXPECT_TRUE(error.contains(c.path == jpeg ? "65000 x 65000" : "60000 x 60000")) << error.toStdString();
        } else {
            // The middle of the bottom row lies past the real 480 rows of data, so it must be the
            // 0x80 grey fill.
            EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() - 1)).red(), 0x80) << "grey below the data";
        }
        // Comparing the bytes proves that a refused or padded read never rewrites the file.
        EXPECT_EQ(readFile(c.path), before) << "nothing written";
    }
}

// Uniform pictures give the highest ratio of pixels to bytes, so a check based on bytes per pixel
// must not refuse them.
TEST(BigPictures, GenuinePicturesThatPackTightlyAreNotTakenForLies)
{
    // Flat pictures compress the most: each must still decode at its size.
    TempHome home;
    const auto flat = [](QSize size, QImage::Format format) {
        QImage image(size, format);
        // An Indexed8 image needs a colour table before fill(0), because 0 is an index into that
        // table and not a colour.
        if (format == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(90, 90, 90)});
            image.fill(0);
        } else {
            image.fill(QColor(90, 90, 90));
        }
        return image;
    };
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
        bool progressive;
    };
    const Case cases[] = {
        {"flat.jpg", {4000, 3000}, QImage::Format_RGB32, false},  {"flat-progressive.jpg", {4000, 3000}, QImage::Format_RGB32, true},
        {"grey-progressive.jpg", {4000, 3000}, QImage::Format_Grayscale8, true},
        {"tiny.jpg", {8, 8}, QImage::Format_RGB32, false},        {"tiny.png", {1, 1}, QImage::Format_RGB32, false},
        {"flat16.png", {3000, 2000}, QImage::Format_RGBA64, false}, {"palette.png", {4000, 3000}, QImage::Format_Indexed8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.path() + "/" + c.name;
        QImageWriter writer(path);
        writer.setProgressiveScanWrite(c.progressive);
        // Compression 9 is the strongest PNG setting, which makes the file as small as it can get.
        if (QString(c.name).endsWith(".png"))
            writer.setCompression(9);
        ASSERT_TRUE(writer.write(flat(c.size, c.format))) << writer.errorString().toStdString();
        QString error;
        EXPECT_EQ(ImageIO::read(path, &error).size(), c.size) << error.toStdString();
        // The boxed read takes a different path, so it must also accept these pictures.
        EXPECT_EQ(ImageIO::read(path, &error, QSize(200, 200)).isNull(), false) << error.toStdString();
    }
    // The tightest a JPEG can be: optimized Huffman codes, one bit per block.
    if (toolInstalled("cjpeg")) {
        const QString pgm = home.path() + "/flat.pgm";
        QImage grey = flat({4096, 4096}, QImage::Format_Grayscale8);
        ASSERT_TRUE(grey.save(pgm, "PGM"));
        int status = -1;
        // Optimized Huffman tables plus progressive grey coding of a flat 4096 x 4096 field give a
        // very small genuine JPEG.
        const QByteArray jpeg = runTool("cjpeg", {"-optimize", "-progressive", "-grayscale", pgm}, &status);
        ASSERT_EQ(status, 0);
        const QString path = home.write("tightest.jpg", jpeg);
        QString error;
        EXPECT_EQ(ImageIO::read(path, &error).size(), QSize(4096, 4096)) << jpeg.size() << " bytes: " << error.toStdString();
    }
}

TEST(BigPictures, TheBudgetRefusesWhatItCannotHoldAndNothingIsWritten)
{
    TempHome home;
    const QString jpeg = writeImage(home.path() + "/a.jpg", gradientImage({1000, 1000}));
    const QString png = writeImage(home.path() + "/a.png", gradientImage({1000, 1000}));
    const QByteArray jpegBytes = readFile(jpeg), pngBytes = readFile(png);
    // A 1000 x 1000 picture at 4 bytes per pixel needs about 4 MB, four times this budget.
    const BudgetGuard small(1 << 20); // 1 MB: a 1000 x 1000 picture needs 4
    for (const QString& f : {jpeg, png}) {
        SCOPED_TRACE(f.toStdString());
        QString error;
        EXPECT_TRUE(ImageIO::read(f, &error).isNull());
        EXPECT_TRUE(error.contains("1000 x 1000")) << error.toStdString();
        // The rotation has to decode first, so under this budget it must fail, and the byte checks
        // below show it left the files alone.
        EXPECT_FALSE(ImageProcessor::rotateImage180Degrees(f));
    }
    QString error;
    // reductionFor gives the integer factor a boxed read shrinks by; dividing the QSize by it
    // divides both sides.
    const int reduction = ImageIO::reductionFor({1000, 1000}, {100, 100});
    // With the reduction applied, the decode fits in 1 MB, so the same budget that refused the
    // whole picture allows this read.
    EXPECT_EQ(ImageIO::read(jpeg, &error, QSize(100, 100)).size(), QSize(1000, 1000) / reduction) << "reduced to fit, it fits: " << error.toStdString();
    EXPECT_EQ(readFile(jpeg), jpegBytes);
    EXPECT_EQ(readFile(png), pngBytes);
}

// Every encoder layout and every listed EXIF orientation must give region reads identical to the
// same crop of the whole decode.
TEST(BigPictures, ARegionDecodesToTheWholeDecodesPixelsInEveryOrientation)
{
    TempHome home;
    // The sampling layouts and table choices encoders make; restart markers are read without the row index.
    QImage source = gradientImage({301, 403});
    // Rows 180 to 229 are white, except that rows where y % 7 == 0 stay black.
    for (int y = 180; y < 230; ++y) // a white band: large DC values for the flat row to carry
        for (int x = 0; x < 301; ++x)
            source.setPixel(x, y, y % 7 ? 0xFFFFFFFF : 0xFF000000);
    ASSERT_TRUE(source.save(home.path() + "/s.ppm"));
    struct Encoding {
        const char* name;
        QStringList options;
        bool indexed;
    };
    const Encoding encodings[] = {{"4:2:0", {"-sample", "2x2"}, true},     {"4:4:4", {"-sample", "1x1"}, true},
                                  {"4:2:2", {"-sample", "2x1"}, true},     {"grey", {"-grayscale"}, true},
                                  {"optimized", {"-optimize"}, true},      {"restart", {"-restart", "1"}, false},
                                  {"progressive", {"-progressive"}, false}};
    // The third region is a single pixel. In orientations 5 to 8 the picture is 403 x 301, so the
    // last region (y 290 to 350) is clipped by the intersection below.
    const QRect regions[] = {QRect(0, 0, 40, 30), QRect(37, 21, 53, 47), QRect(150, 100, 1, 1), QRect(100, 290, 70, 60)};
    for (const Encoding& e : encodings) {
        const QString encoded = home.path() + "/" + e.name + ".jpg";
        int status = -1;
        // cjpeg encodes the shared PPM at quality 90 with each encoding's options.
        runTool("cjpeg", QStringList{"-quality", "90"} << e.options << "-outfile" << encoded << home.path() + "/s.ppm", &status);
        ASSERT_EQ(status, 0) << e.name;
        const QByteArray stored = readFile(encoded);
        for (int orientation : {1, 2, 3, 5, 6, 7, 8}) {
            // Only the EXIF orientation differs between these files; the pixel data is the same
            // stored stream.
            const QString path = home.write(QString("%1-o%2.jpg").arg(e.name).arg(orientation), withExif(stored, orientationTiff(orientation)));
            const QImage whole = ImageIO::read(path);
            ASSERT_FALSE(whole.isNull());
            // The bottom-right 25 x 19 corner reaches the last partial block row and column.
            const QRect corner(whole.width() - 25, whole.height() - 19, 25, 19);
            for (bool prepared : {false, true}) {
                if (prepared) {
                    // prepareRegionReads is expected to succeed only for the encodings marked
                    // indexed; the restart and progressive files return false, yet their region
                    // reads below must still match.
                    EXPECT_EQ(ImageIO::prepareRegionReads(path), e.indexed) << e.name;
                }
                for (QRect r : {regions[0], regions[1], regions[2], regions[3], corner}) {
                    r = r.intersected(whole.rect());
                    SCOPED_TRACE(QString("%1, orientation %2%3, region %4,%5 %6x%7")
                                     .arg(e.name)
                                     .arg(orientation)
                                     .arg(prepared ? ", prepared" : "")
                                     .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                     .toStdString());
                    QString error;
                    const QImage part = ImageIO::readRegion(path, r, &error);
                    ASSERT_FALSE(part.isNull()) << error.toStdString();
                    // An empty string from pixelDifferences means no pixel differs.
                    EXPECT_EQ(pixelDifferences(part, whole.copy(r)), QString());
                }
            }
        }
    }
}

TEST(BigPictures, ARowIndexStopsWhereTheDataDoesAndFollowsTheFile)
{
    TempHome home;
    const QString path = writeImage(home.path() + "/p.jpg", gradientImage({640, 960}));
    const QByteArray bytes = readFile(path);
    const QImage whole = ImageIO::read(path);
    // Cut short: the rows the data still holds come from the index, the rest as the plain decode gives them.
    const QString cut = home.write("cut.jpg", bytes.left(bytes.size() * 2 / 3));
    const QImage cutWhole = ImageIO::read(cut);
    // Indexing a truncated file must still succeed.
    ASSERT_TRUE(ImageIO::prepareRegionReads(cut));
    // y = 300 lies in the rows the data still holds; y = 900 is near the bottom of the 960 rows,
    // which the cut removed. Both must match the plain decode of the cut file.
    for (const QRect& r : {QRect(10, 300, 50, 40), QRect(10, 900, 50, 40)}) {
        QString error;
        EXPECT_EQ(pixelDifferences(ImageIO::readRegion(cut, r, &error), cutWhole.copy(r)), QString()) << r.y() << error.toStdString();
    }
    // The file replaced after it was indexed: the new one's pixels.
    ASSERT_TRUE(ImageIO::prepareRegionReads(path));
    const QImage other = gradientImage({640, 960}).mirrored(true, true);
    // The file is overwritten after it was indexed, so a stale index would give the old pixels.
    ASSERT_TRUE(ImageIO::write(other, path, "jpg", ImageIO::Replace::ALWAYS));
    const QImage otherWhole = ImageIO::read(path);
    EXPECT_EQ(pixelDifferences(ImageIO::readRegion(path, QRect(300, 700, 40, 40)), otherWhole.copy(300, 700, 40, 40)), QString());
    // The old and new pixels differ at this spot, so the match above cannot pass by chance.
    EXPECT_NE(pixelDifferences(otherWhole.copy(300, 700, 40, 40), whole.copy(300, 700, 40, 40)), QString());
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
        // The left half is red and the right half blue. Only the ARGB32 case gives the blue half
        // alpha 128.
        QImage source(1200, 900, QImage::Format_ARGB32);
        source.fill(QColor(200, 40, 40));
        for (int y = 0; y < 900; ++y)
            for (int x = 600; x < 1200; ++x)
                source.setPixelColor(x, y, QColor(20, 60, 220, c.format == QImage::Format_ARGB32 ? 128 : 255));
        const QString path = writeImage(home.path() + "/" + c.name, source.convertToFormat(c.format));
        QSize full;
        QString error;
        // full receives the picture's real size, while the returned image is the reduced one.
        const QImage reduced = ImageIO::read(path, &error, QSize(300, 225), &full, 1.0);
        ASSERT_FALSE(reduced.isNull()) << error.toStdString();
        EXPECT_EQ(full, QSize(1200, 900));
        // 1200 / 300 = 4 and 900 / 225 = 4, so the factor is 4 on both sides.
        EXPECT_EQ(reduced.size(), QSize(300, 225)) << "four times smaller, just covering the box";
        // Each side of the edge keeps its colour; the averaging does not blur across more than a block.
        const QImage whole = ImageIO::read(path).convertToFormat(QImage::Format_ARGB32);
        // With a factor of 4, (10, 10) maps to (40, 40) and (290, 200) maps to (1160, 800). Both
        // lie well inside their half, away from the edge at x = 600.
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
    // Dropping only the marker must not add any grey fill.
    EXPECT_EQ(ImageIO::read(unmarked), whole);
    // Cut short: the top is the picture's, the bottom grey.
    const QString cut = home.write("cut.jpg", bytes.left(bytes.size() / 2));
    const QImage half = ImageIO::read(cut);
    ASSERT_EQ(half.size(), whole.size());
    // The first 16 rows come from the surviving half of the data and must match exactly.
    EXPECT_EQ(half.copy(0, 0, 333, 16), whole.copy(0, 0, 333, 16));
    // (300, 245) is near the bottom of the 250 rows, past the cut, so it must be the 0x80 grey
    // fill.
    EXPECT_EQ(QColor(half.pixel(300, 245)).red(), 0x80);
}
