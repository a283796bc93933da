/*
 * Tests ImageProcessor's in-memory and in-file rotation and ImageIO's decoding, EXIF orientation
 * handling, reduced decoding and writing. marked draws a blue image with a red square in one
 * corner and redCorner finds which corner holds it, so a turn or flip is checked by where the
 * square ends up, which JPEG compression does not blur away. The file tests also check what a
 * rotation keeps: the EXIF dates and album comment, the modification time, and the file's bytes
 * when a rotation fails. The last test drops the thread's file-override capabilities so a
 * read-only file stays read-only even when the tests run as root.
 */
#include "Guards.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ExifFile.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "image/ImageIO.h"
#include "image/ImageProcessor.h"
#include "image/JpegSegments.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// The order matches the sample points in redCorner, so Corner(c) names the corner at index c.
enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// Blue, with a red square in one corner: survives JPEG and shows every turn and flip.
QImage marked(QSize size, Corner corner = TOP_LEFT)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The square's side is a quarter of the shorter side: 8 pixels for a 64x32 image.
    const int s = std::min(size.width(), size.height()) / 4;
    const int x = corner == TOP_RIGHT || corner == BOTTOM_RIGHT ? size.width() - s : 0;
    const int y = corner == BOTTOM_LEFT || corner == BOTTOM_RIGHT ? size.height() - s : 0;
    for (int j = y; j < y + s; ++j)
        for (int i = x; i < x + s; ++i)
            image.setPixel(i, j, qRgb(255, 0, 0));
    return image;
}

// The corner that holds the red square.
std::optional<Corner> redCorner(const QImage& image)
{
    // Each corner is sampled an eighth of the shorter side in from both edges, well inside a
    // square a quarter wide: for 64x32, m is 4 and the points are (4,4), (59,4), (4,27) and
    // (59,27).
    const int w = image.width(), h = image.height(), m = std::min(w, h) / 8;
    const QPoint points[] = {{m, m}, {w - 1 - m, m}, {m, h - 1 - m}, {w - 1 - m, h - 1 - m}};
    std::optional<Corner> found;
    for (int c = 0; c < 4; ++c)
        if (qRed(image.pixel(points[c])) > 200 && qBlue(image.pixel(points[c])) < 60) {
            // A second red corner means the image is not a clean turn or flip, so no corner is
            // reported.
            if (found)
                return std::nullopt;
            found = Corner(c);
        }
    return found;
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

TEST(PixelTurns, EveryFormatMovesEachPixelExactly)
{
    // The formats include palette, 16-bit and 1-bit packed images, each stored differently in
    // memory.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8, QImage::Format_RGB888,
                                      QImage::Format_RGBA64, QImage::Format_RGB16, QImage::Format_Indexed8, QImage::Format_Mono};
    for (QImage::Format format : formats) {
        SCOPED_TRACE(int(format));
        QImage src = gradientImage({5, 3}).convertToFormat(format);
        // A gradient converted to Mono may come out nearly uniform, so a checker board of parity
        // (x + y) mod 2 makes every bit count.
        if (format == QImage::Format_Mono) { // a checker board, so every bit matters
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    src.setPixel(x, y, uint((x * 3 + y) % 2));
        }
        const QImage cw = ImageProcessor::rotateImage90Degrees(src, true);
        const QImage ccw = ImageProcessor::rotateImage90Degrees(src, false);
        const QImage half = ImageProcessor::rotateImage180Degrees(src);
        // A clockwise turn of 5x3 gives 3x5; a half turn keeps 5x3.
        ASSERT_EQ(cw.size(), QSize(3, 5));
        ASSERT_EQ(half.size(), QSize(5, 3));
        EXPECT_EQ(cw.format(), format);
        EXPECT_EQ(half.format(), format);
        const int w = src.width(), h = src.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Clockwise sends (x, y) to (h-1-y, x): pixel (0,0) of the 5x3 source lands at
                // (2,0), the top right of the 3x5 result.
                EXPECT_EQ(cw.pixel(h - 1 - y, x), src.pixel(x, y));
                EXPECT_EQ(ccw.pixel(y, w - 1 - x), src.pixel(x, y));
                EXPECT_EQ(half.pixel(w - 1 - x, h - 1 - y), src.pixel(x, y));
            }
    }
}

TEST(ImageDecoding, OrientationIsAppliedForAllEightValues)
{
    TempHome home;
    const QByteArray stored = readFile(writeImage(home.path() + "/stored.jpg", marked({64, 32})));
    const struct {
        uint16_t orientation;
        QSize size;
        Corner red;
    } cases[] = {
        {1, {64, 32}, TOP_LEFT},    {2, {64, 32}, TOP_RIGHT},    {3, {64, 32}, BOTTOM_RIGHT}, {4, {64, 32}, BOTTOM_LEFT},
        {5, {32, 64}, TOP_LEFT},    {6, {32, 64}, TOP_RIGHT},    {7, {32, 64}, BOTTOM_RIGHT}, {8, {32, 64}, BOTTOM_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The same path is rewritten for each case with a new orientation block around the same
        // stored JPEG.
        const QString path = home.write("o.jpg", withExif(stored, orientationTiff(c.orientation)));
        const QImage image = ImageIO::read(path);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(redCorner(image), c.red);
    }
}

TEST(ImageDecoding, ReducedDecodeKeepsAMarginOverTheShownSize)
{
    struct Case {
        QSize picture, box;
        int denominator;
    };
    // For a 4000x3000 picture in a 500x500 box the denominator is 4, giving 1000x750, not 8, which
    // would give exactly 500x375 and no margin; an empty box and a picture smaller than its box
    // both decode at full size.
    const Case cases[] = {
        {{4000, 3000}, {1024, 768}, 2}, {{4000, 3000}, {2000, 2000}, 1}, {{4000, 3000}, {900, 900}, 2},
        {{4000, 3000}, {500, 500}, 4},  {{4000, 3000}, {260, 260}, 8},   {{4000, 3000}, {}, 1},
        {{400, 300}, {1024, 768}, 1},   {{3000, 4000}, {600, 600}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageIO::reductionFor(c.picture, c.box), c.denominator) << c.picture.width() << "x" << c.picture.height();

    TempHome home;
    const QString path = writeImage(home.path() + "/big.jpg", marked({800, 600}));
    // 800x600 shown in 100x100 decodes at a quarter, 200x150, rather than being scaled down to the
    // box.
    EXPECT_EQ(ImageIO::read(path, nullptr, {100, 100}).size(), QSize(200, 150));
    EXPECT_EQ(ImageIO::read(path).size(), QSize(800, 600));
    QString error;
    // A JPEG start marker followed by junk gives a null image and fills in the error.
    EXPECT_TRUE(ImageIO::read(home.write("bad.jpg", "\xFF\xD8\xFF junk"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ImageEncoding, NeverReplaceLeavesAnExistingFile)
{
    TempHome home;
    const QString existing = home.write("taken.jpg", "keep me");
    QString error;
    // Replace::NEVER refuses an existing file and leaves its bytes; ALWAYS replaces it; an unknown
    // format fails even with ALWAYS.
    EXPECT_FALSE(ImageIO::write(marked({8, 8}), existing, "jpg", ImageIO::Replace::NEVER, &error));
    EXPECT_EQ(readFile(existing), "keep me");
    EXPECT_TRUE(ImageIO::write(marked({8, 8}), existing, "jpg", ImageIO::Replace::ALWAYS, &error));
    EXPECT_EQ(ImageIO::read(existing).size(), QSize(8, 8));
    EXPECT_FALSE(ImageIO::write(marked({8, 8}), home.path() + "/x.nope", "nope", ImageIO::Replace::ALWAYS, &error));
}

class FileRotation : public TempHomeTest {};

TEST_F(FileRotation, QuarterTurnOfALargeJpeg)
{
    const QString path = writeImage(home.path() + "/big.jpg", marked({4000, 3000}));
    ASSERT_TRUE(ImageProcessor::rotateImage90Degrees(path, true));
    const QImage turned = ImageIO::read(path);
    EXPECT_EQ(turned.size(), QSize(3000, 4000));
    // A clockwise quarter turn moves the top-left square to the top right, and 4000x3000 becomes
    // 3000x4000.
    EXPECT_EQ(redCorner(turned), TOP_RIGHT);
}

TEST_F(FileRotation, HalfTurnKeepsDateAlbumsAndModificationTime)
{
    const QString path = writeImage(home.path() + "/trip.jpg", marked({64, 48}));
    const QDateTime date(QDate(2010, 3, 5), QTime(14, 22, 10), Qt::LocalTime);
    ASSERT_TRUE(ImageDateTime::setImageDateTime(path, date));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(path, "Holiday"));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(path, "Family"));
    ASSERT_TRUE(ImageProcessor::rotateImage180Degrees(path));

    EXPECT_EQ(redCorner(ImageIO::read(path)), BOTTOM_RIGHT);
    // The rewrite keeps the modification time equal to the EXIF date set above.
    EXPECT_EQ(QFileInfo(path).lastModified(), date);
    ExifFile::Contents c;
    ASSERT_TRUE(ExifFile::read(path, &c));
    // The EXIF of the rotated file is two directories: IFD0 holding only the pointer to the EXIF
    // directory, and that directory with exactly three entries, the two dates and the user
    // comment.
    ASSERT_EQ(c.block.directories().size(), 2u);
    const TiffIfd& ifd0 = c.block.directories()[0];
    ASSERT_EQ(ifd0.entries.size(), 1u);
    EXPECT_EQ(ifd0.entries[0].tag, ExifTag::EXIF_IFD_POINTER);
    const TiffIfd* exif = c.block.directory(IfdKind::EXIF);
    ASSERT_TRUE(exif);
    ASSERT_EQ(exif->entries.size(), 3u);
    EXPECT_EQ(c.block.value(*exif->find(ExifTag::CREATE_DATE)), "2010:03:05 14:22:10");
    EXPECT_EQ(c.block.value(*exif->find(ExifTag::DATE_TIME_ORIGINAL)), "2010:03:05 14:22:10");
    // The date is stored as 19 characters, with no NUL counted.
    EXPECT_EQ(exif->find(ExifTag::CREATE_DATE)->count, 19u);
    // Both albums survive in the user comment, in the order they were added.
    EXPECT_EQ(c.block.value(*exif->find(ExifTag::USER_COMMENT)), "TolvexAlbumTags:Holiday,Family");
}

TEST_F(FileRotation, JpegWithoutDateKeepsItsModificationTimeAsTheDate)
{
    const QString path = writeImage(home.path() + "/plain.jpg", marked({64, 32}));
    const QDateTime modified(QDate(2015, 6, 7), QTime(8, 9, 10), Qt::LocalTime);
    setModified(path, modified);
    ASSERT_TRUE(ImageProcessor::rotateImage90Degrees(path, false));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(ImageDateTime::getImageDateTime(path), modified);
    // A counterclockwise turn moves the top-left square to the bottom left; the modification time
    // and the date read from the file stay as they were.
    EXPECT_EQ(redCorner(ImageIO::read(path)), BOTTOM_LEFT);
}

TEST_F(FileRotation, PngFourTurnsGiveTheSamePixelsAndNoExif)
{
    const QImage original = gradientImage({7, 5});
    const QString path = writeImage(home.path() + "/shot.png", original);
    const QDateTime modified(QDate(2016, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    setModified(path, modified);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(ImageProcessor::rotateImage90Degrees(path, true));
    // Four quarter turns must give back the original pixels exactly, since PNG is lossless.
    EXPECT_EQ(ImageIO::read(path).convertToFormat(QImage::Format_RGB32), original);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    // No "Exif" text appears: rotating a PNG adds no EXIF block.
    EXPECT_FALSE(readFile(path).contains("Exif"));
}

TEST_F(FileRotation, PortraitWithOrientationTurnsTheWayTheViewerSeesIt)
{
    // Stored landscape with the red square top left; Orientation 6 shows it portrait, square top right.
    const QByteArray stored = readFile(writeImage(home.path() + "/s.jpg", marked({80, 40})));
    const QString path = home.write("portrait.jpg", withExif(stored, orientationTiff(6)));
    ASSERT_EQ(ImageIO::read(path).size(), QSize(40, 80));
    // The turn follows what the viewer sees: the shown portrait turns clockwise, so the square at
    // its top right moves to the bottom right.
    ASSERT_TRUE(ImageProcessor::rotateImage90Degrees(path, true));
    // After the turn the orientation is reset to 1 and the pixels are stored as shown, 80x40.
    EXPECT_EQ(ImageIO::orientationOf(path), 1);
    const QImage seen = ImageIO::read(path);
    EXPECT_EQ(seen.size(), QSize(80, 40));
    EXPECT_EQ(redCorner(seen), BOTTOM_RIGHT);
}

TEST_F(FileRotation, UndecodableOrUnwritableFilesStayUntouched)
{
    // A sound header with no picture behind it.
    const QByteArray noPicture("\xFF\xD8\xFF\xDA\x00\x02junk", 10);
    const QString junk = home.write("junk.jpg", noPicture);
    EXPECT_FALSE(ImageProcessor::rotateImage180Degrees(junk));
    // The failed rotation must leave every byte of the file in place.
    EXPECT_EQ(readFile(junk), noPicture);
    // Only a GIF header, with no picture behind it.
    const QString gif = home.write("anim.gif", "GIF89a");
    EXPECT_FALSE(ImageProcessor::rotateImage90Degrees(gif, true));
    EXPECT_EQ(readFile(gif), "GIF89a");
}

namespace {
// Runs fn on a thread that lacks the power to write into files it may only read, so a read-only file is
// read-only for this test also when the tests run as root (capabilities belong to a thread).
void asOrdinaryUser(const std::function<void()>& fn)
{
    std::thread t([&] {
        // Version 3 of the capability interface takes two data structures; pid 0 means the calling
        // thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) == 0) {
            // Only the effective set of this one thread loses the two capabilities that let a
            // process write or read past file permissions; if capget fails, fn runs with the
            // thread's capabilities unchanged.
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            syscall(SYS_capset, &header, data);
        }
        fn();
    });
    // Joining before returning keeps fn, captured by reference, alive for as long as the thread
    // uses it.
    t.join();
}
} // namespace

TEST_F(FileRotation, ReadOnlyPicturesKeepTheirDate)
{
    // The rewrite replaces the file by a rename, so a read-only picture turns too; its date must follow.
    const QDateTime modified(QDate(2011, 8, 9), QTime(10, 11, 12), Qt::LocalTime);
    for (const char* name : {"ro.png", "ro.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = writeImage(home.path() + "/" + name, marked({16, 8}));
        setModified(path, modified);
        // 0444 makes the file read-only for owner, group and others.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        bool turned = false;
        asOrdinaryUser([&] { turned = ImageProcessor::rotateImage90Degrees(path, true); });
        ASSERT_TRUE(turned);
        // The 16x8 picture turned a quarter is 8x16, so the file really was replaced.
        EXPECT_EQ(ImageIO::read(path).size(), QSize(8, 16));
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        EXPECT_EQ(ImageDateTime::getImageDateTime(path), modified);
    }
}
