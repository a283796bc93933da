/*
 * Tests how ImageDateTime dates a picture: parsing and formatting EXIF date text, choosing between
 * CreateDate, DateTimeOriginal and the file's modification time, and stamping the chosen date into
 * a JPEG that lacks a usable one. The helpers below build JPEGs around a hand-made TIFF block, set
 * modification times and read back one raw EXIF field, so each test can compare file bytes and
 * fields before and after an ImageDateTime is constructed. The static getImageDateTime is checked
 * to only read, while constructing an ImageDateTime may rewrite the JPEG; a second construction
 * must read the stamped date back rather than stamp again. The file tests work inside home.path().
 */
#include "Guards.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ExifFile.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "image/JpegSegments.h"
#include "util/Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Hour, minute and second default to zero, so a date-only case reads as local(2010, 3, 5) for
// midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

void setModified(const QString& path, const QDateTime& when)
{
    // The file is opened read-write because QFile::setFileTime needs an open file; a failed ASSERT
    // here returns only from this helper, and the calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QByteArray exifField(const QString& path, uint16_t tag, uint16_t* type = nullptr)
{
    ExifFile::Contents c;
    if (!ExifFile::read(path, &c) || !c.hasExif)
        return "<none>";
    const TiffEntry* e = c.block.findFirst(tag);
    if (!e)
        return "<none>";
    if (type)
        *type = e->type;
    return c.block.value(*e);
}

QString jpegWithExif(const QString& path, const QByteArray& tiff)
{
    // A plain gradient JPEG is written next to path, the given TIFF block is spliced into it as
    // EXIF, the result is written to path and the plain file is removed.
    const QString plain = writeImage(path + ".plain.jpg", gradientImage({32, 24}));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(withExif(readFile(plain), tiff));
    f.close();
    QFile::remove(plain);
    return path;
}

QByteArray ascii(const char* text)
{
    // The terminating NUL is kept: "2010:03:05 14:22:10" is 19 characters plus NUL, 20 bytes,
    // which matches the count of 20 given to the ASCII entries below.
    return QByteArray(text, qsizetype(strlen(text)) + 1);
}

} // namespace

TEST(ImageDateTimeText, ExifDateTextsParseLikeALenientCalendar)
{
    struct Case {
        const char* text;
        QDateTime expected; // invalid: the text is refused
    };
    // Out-of-range fields roll over like a lenient calendar: month 13 of 2010 gives 2011-01-05,
    // day 0 of March gives 2010-02-28 and hour 25 gives 01:00 on the next day. Fields after the
    // seconds are ignored, while a letter O in place of a zero, or a tab between date and time, is
    // refused.
    const Case cases[] = {
        {"2010:03:05 14:22:10", local(2010, 3, 5, 14, 22, 10)},
        {"'2010:03:05 14:22:10'", local(2010, 3, 5, 14, 22, 10)},
        {"  2010:03:05 14:22:10  ", local(2010, 3, 5, 14, 22, 10)},
        {"2010:03:05", local(2010, 3, 5)},
        {"2010:03:05 14:22:10:99:12", local(2010, 3, 5, 14, 22, 10)},
        {"2010:13:05 00:00:00", local(2011, 1, 5)},
        {"2010:03:00 00:00:00", local(2010, 2, 28)},
        {"2010:03:05 25:00:00", local(2010, 3, 6, 1)},
        {"2010:O3:05 14:22:10", QDateTime()},
        {"2010:03:05 14:22:1O", QDateTime()},
        {"2010:03:05\t14:22:10", QDateTime()},
        {"2010:03:05 14:22:10\t", local(2010, 3, 5, 14, 22, 10)}, // trailing white space is trimmed first
        {"2010:03:05 \t14:22:10", QDateTime()},
        {"+2010:03:05", local(2010, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<QDateTime> got = ImageDateTime::parseExifDate(QString::fromLatin1(c.text), &error);
        // An accepted text must equal the expected local time; the error text is printed only to
        // explain a failure.
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << error.toStdString();
            EXPECT_EQ(*got, c.expected);
        } else {
            // A refused text must both give no value and fill in the error.
            EXPECT_FALSE(got.has_value());
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // An all-zero date is not refused: it parses to a day before year 1, and the file tests below
    // expect such a date to count as unusable.
    const std::optional<QDateTime> zero = ImageDateTime::parseExifDate("0000:00:00 00:00:00");
    ASSERT_TRUE(zero.has_value());
    EXPECT_LT(zero->date(), QDate(1, 1, 1));
    // Formatting pads the year to four digits, so year 812 is written as "0812".
    EXPECT_EQ(ImageDateTime::formatExifDate(local(2010, 3, 5, 14, 22, 10)), "2010:03:05 14:22:10");
    EXPECT_EQ(ImageDateTime::formatExifDate(local(812, 3, 5, 4, 2, 1)), "0812:03:05 04:02:01");
}

TEST(ImageDateTimeText, JpegNamesAndMonthNames)
{
    // The suffix check ignores case and needs no dot before "jpeg", as "ajpeg" shows;
    // "a.jpg.errored" fails, so only the final suffix counts.
    for (const char* yes : {"a.JPG", "a.jpg", "a.jpeg", "a.JPEG", "ajpeg", "/x/y/photo.Jpeg"})
        EXPECT_TRUE(ImageDateTime::isJpegName(yes)) << yes;
    for (const char* no : {"a.jpe", "a.jfif", "a.png", "jpg", "a.jpg.errored"})
        EXPECT_FALSE(ImageDateTime::isJpegName(no)) << no;
    EXPECT_EQ(Names::monthName(2), "Febuary");
    EXPECT_EQ(Names::monthName(12), "December");
    // Month numbers are 1-based; 0 and 13 give an empty name.
    EXPECT_EQ(Names::monthName(0), "");
    EXPECT_EQ(Names::monthName(13), "");
}

class ImageDateTimeFile : public TempHomeTest {};

TEST_F(ImageDateTimeFile, PngIsDatedByItsModificationTimeAndNeverWritten)
{
    const QString png = writeImage(home.path() + "/shot.png", gradientImage({8, 8}));
    // The 345 milliseconds make the check exact: getMilliseconds must return the modification time
    // to the millisecond, not rounded to the second.
    const QDateTime when = QDateTime(QDate(2010, 3, 5), QTime(14, 22, 10, 345), Qt::LocalTime);
    setModified(png, when);
    const QByteArray bytes = readFile(png);
    const ImageDateTime d(png);
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.getMilliseconds(), when.toMSecsSinceEpoch());
    EXPECT_EQ(d.getDateFileNameString(), "2010_03_05");
    // A PNG is only read: its bytes and its modification time stay as they were.
    EXPECT_EQ(readFile(png), bytes);
    EXPECT_EQ(QFileInfo(png).lastModified(), when);
}

TEST_F(ImageDateTimeFile, JpegWithoutExifGetsItsModificationTimeStampedInIntelOrder)
{
    const QString jpg = writeImage(home.path() + "/plain.jpg", gradientImage({16, 16}));
    const QDateTime when = local(2012, 7, 1, 9, 8, 7);
    setModified(jpg, when);
    const ImageDateTime d(jpg);
    EXPECT_EQ(d.getCalendar(), when);
    JpegHeader h;
    ASSERT_TRUE(h.read(jpg, JpegHeader::Walk::UNTIL_EXIF, nullptr));
    ASSERT_TRUE(h.hasExif());
    // "II" at the start of the TIFF data is the little-endian (Intel) byte order of the EXIF block
    // that was added.
    EXPECT_EQ(h.exifTiff().left(2), "II");
    uint16_t type = 0;
    EXPECT_EQ(exifField(jpg, ExifTag::CREATE_DATE, &type), "2012:07:01 09:08:07");
    // CreateDate is stored with the TIFF ASCII type.
    EXPECT_EQ(type, TiffType::ASCII);
    EXPECT_EQ(exifField(jpg, ExifTag::DATE_TIME_ORIGINAL), "2012:07:01 09:08:07"); // 19 bytes, no NUL
    // Writing the EXIF block gives the file a fresh modification time, so from now on the original
    // time is kept only inside the EXIF fields.
    EXPECT_GE(QFileInfo(jpg).lastModified(), QDateTime::currentDateTime().addSecs(-60));
    EXPECT_EQ(ImageDateTime(jpg).getCalendar(), when); // read back now, not stamped again
}

TEST_F(ImageDateTimeFile, CreateDateIsThePictureDateAndNothingIsWritten)
{
    const QString jpg = jpegWithExif(home.path() + "/dated.jpg",
                                     tiffBlock(true, {}, {{ExifTag::CREATE_DATE, TiffType::ASCII, 20, ascii("2010:03:05 14:22:10")}}));
    const QByteArray bytes = readFile(jpg);
    const ImageDateTime d(jpg);
    // With a readable CreateDate the picture is dated by it and the file's modification time plays
    // no part.
    EXPECT_EQ(d.getCalendar(), local(2010, 3, 5, 14, 22, 10));
    EXPECT_EQ(d.getYearString(), "2010");
    EXPECT_EQ(d.getMonthString(), "March");
    // Nothing is stamped when CreateDate is already usable: the bytes are unchanged.
    EXPECT_EQ(readFile(jpg), bytes);
    EXPECT_EQ(ImageDateTime::getImageDateTime(jpg), local(2010, 3, 5, 14, 22, 10));
}

TEST_F(ImageDateTimeFile, ACameraDateTimeOriginalIsThePictureDateAndIsNeverOverwritten)
{
    // Phones often write only DateTimeOriginal. Its date is the picture date and goes into CreateDate;
    // only a JPEG with neither usable gets the modification time, in both.
    const QDateTime modified = local(2014, 2, 11, 8, 0, 0);
    struct Case {
        const char* name;
        QString path;
        QByteArray expected; // the picture date as EXIF text
        // True when the expected date comes from DateTimeOriginal; false when neither field is
        // usable and the modification time of 2014-02-11 08:00 is expected.
        bool fromOriginal;
    };
    auto synthetic = [&](const char* name, QList<TestEntry> fields) {
        return jpegWithExif(home.path() + "/" + name, tiffBlock(false, {}, fields));
    };
    // The camera samples are copied into home first, because constructing an ImageDateTime may
    // rewrite them.
    const QString nokia = home.path() + "/HMD_Nokia_8.3_5G.jpg", mwg = home.path() + "/MWG.jpg";
    ASSERT_TRUE(QFile::copy(ZENTROVA_TESTDATA "/camera/HMD_Nokia_8.3_5G.jpg", nokia));
    ASSERT_TRUE(QFile::copy(ZENTROVA_TESTDATA "/camera/MWG.jpg", mwg));
    const Case cases[] = {
        {"phone", nokia, "2022:08:14 14:12:31", true},
        {"metadata guideline file", mwg, "2001:01:01 01:11:11", true},
        {"unusable CreateDate", synthetic("bad.jpg", {{ExifTag::CREATE_DATE, TiffType::ASCII, 20, ascii("2010:xx:05 14:22:10")},
                                                      {ExifTag::DATE_TIME_ORIGINAL, TiffType::ASCII, 20, ascii("2009:01:02 03:04:05")}}),
         "2009:01:02 03:04:05", true},
        {"zero DateTimeOriginal", synthetic("zero.jpg", {{ExifTag::DATE_TIME_ORIGINAL, TiffType::ASCII, 20, ascii("0000:00:00 00:00:00")}}),
         "2014:02:11 08:00:00", false},
        {"blank DateTimeOriginal", synthetic("blank.jpg", {{ExifTag::DATE_TIME_ORIGINAL, TiffType::ASCII, 20, ascii("    :  :     :  :  ")}}),
         "2014:02:11 08:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case so that, where the modification time is the fallback, its value is
        // known.
        setModified(c.path, modified);
        const QByteArray originalBefore = exifField(c.path, ExifTag::DATE_TIME_ORIGINAL);
        const QDateTime expected = *ImageDateTime::parseExifDate(QString::fromLatin1(c.expected));
        // For the zero and blank DateTimeOriginal cases getImageDateTime gives no value at all,
        // while the constructor still dates them by the modification time.
        if (c.fromOriginal)
            EXPECT_EQ(ImageDateTime::getImageDateTime(c.path), expected);
        else
            EXPECT_FALSE(ImageDateTime::getImageDateTime(c.path).has_value());
        EXPECT_EQ(exifField(c.path, ExifTag::DATE_TIME_ORIGINAL), originalBefore) << "getImageDateTime never writes";

        // Constructing stamps CreateDate with the picture date in every case; DateTimeOriginal is
        // left as it was when usable and otherwise receives the same date.
        EXPECT_EQ(ImageDateTime(c.path).getCalendar(), expected);
        EXPECT_EQ(exifField(c.path, ExifTag::CREATE_DATE), c.expected);
        EXPECT_EQ(exifField(c.path, ExifTag::DATE_TIME_ORIGINAL), c.fromOriginal ? originalBefore : c.expected);
        EXPECT_EQ(ImageDateTime(c.path).getCalendar(), expected); // read back, not stamped again
    }
}

TEST_F(ImageDateTimeFile, NonNumericCreateDateFallsBackToTheModificationTime)
{
    // The CreateDate here has letters in the month and there is no DateTimeOriginal, so only the
    // modification time can date the picture.
    const QString jpg = jpegWithExif(home.path() + "/bad.jpg",
                                     tiffBlock(false, {}, {{ExifTag::CREATE_DATE, TiffType::ASCII, 20, ascii("2010:xx:05 14:22:10")}}));
    const QDateTime when = local(2011, 4, 4, 4, 4, 4);
    setModified(jpg, when);
    EXPECT_EQ(ImageDateTime::getImageDateTime(jpg), when);
    // getImageDateTime left the bad field as its full 20 bytes, NUL included.
    EXPECT_EQ(exifField(jpg, ExifTag::CREATE_DATE), QByteArray("2010:xx:05 14:22:10\0", 20)); // still unwritten
    EXPECT_EQ(ImageDateTime(jpg).getCalendar(), when);
    // The constructor then stamps over it, without a NUL.
    EXPECT_EQ(exifField(jpg, ExifTag::CREATE_DATE), "2011:04:04 04:04:04");
}

TEST_F(ImageDateTimeFile, YearsBelowOneThousandArePaddedOnlyInsideTheFile)
{
    const QString jpg = writeImage(home.path() + "/old.jpg", gradientImage({8, 8}));
    // setImageDateTime writes the year padded to "0812" inside the file, while the getters below
    // show it unpadded as "812".
    ASSERT_TRUE(ImageDateTime::setImageDateTime(jpg, local(812, 3, 5, 1, 2, 3)));
    EXPECT_EQ(exifField(jpg, ExifTag::CREATE_DATE), "0812:03:05 01:02:03");
    const ImageDateTime d(jpg);
    EXPECT_EQ(d.getYearString(), "812");
    EXPECT_EQ(d.getDateFileNameString(), "812_03_05");
    // setImageDateTime refuses a PNG name, which here also names no file.
    EXPECT_FALSE(ImageDateTime::setImageDateTime(home.path() + "/old.png", local(2010, 1, 1)));
}

TEST_F(ImageDateTimeFile, FailedRewriteLeavesErroredAndTmpAndStillDatesThePicture)
{
    // An EXIF block so full that the two date fields no longer fit a JPEG segment.
    const QString jpg = jpegWithExif(home.path() + "/full.jpg",
                                     tiffBlock(false, {}, {{0x927C, TiffType::UNDEFINED, 65460, QByteArray(65460, 'm')}}));
    // The bytes are kept to check that the set-aside copy is the untouched original.
    const QByteArray bytes = readFile(jpg);
    const QDateTime when = local(2013, 5, 6, 7, 8, 9);
    setModified(jpg, when);
    // The rewrite fails, yet the object is still valid and dated by the modification time.
    const ImageDateTime d(jpg);
    EXPECT_TRUE(d.isValid());
    EXPECT_EQ(d.getCalendar(), when);
    // The picture leaves its own name: the original bytes sit under ".errored" and the unfinished
    // rewrite remains as ".tmp".
    EXPECT_FALSE(QFileInfo::exists(jpg));
    EXPECT_EQ(readFile(jpg + ".errored"), bytes);
    EXPECT_TRUE(QFileInfo::exists(jpg + ".tmp"));
}

TEST_F(ImageDateTimeFile, MissingFileIsDatedAtTheEpochAndNotCreated)
{
    const QString jpg = home.path() + "/gone.jpg";
    const ImageDateTime d(jpg);
    // A missing file is dated at 0 ms, the epoch, and neither the file nor a ".tmp" or ".errored"
    // beside it is created.
    EXPECT_EQ(d.getMilliseconds(), 0);
    EXPECT_FALSE(QFileInfo::exists(jpg));
    EXPECT_FALSE(QFileInfo::exists(jpg + ".tmp"));
    EXPECT_FALSE(QFileInfo::exists(jpg + ".errored"));
}

TEST_F(ImageDateTimeFile, LocaleTextUsesTheStyles)
{
    const QString png = writeImage(home.path() + "/a.png", gradientImage({4, 4}));
    setModified(png, local(2010, 3, 5, 14, 22, 10));
    // The guard fixes the locale to US English so the formatted text is known.
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const ImageDateTime d(png);
    // LONG is the date style and MEDIUM the time style.
    EXPECT_EQ(d.getDateTimeString(ImageDateTime::Style::LONG, ImageDateTime::Style::MEDIUM), "March 5, 2010 2:22:10 PM");
}

TEST_F(ImageDateTimeFile, ATimeTheClocksSkippedStillGivesAPictureDate)
{
    // In Berlin 2010-03-28 02:00 jumped to 03:00: 02:30 is read as the instant an hour on, 03:30 CEST.
    const TimeZoneGuard berlin("Europe/Berlin");
    const std::optional<QDateTime> parsed = ImageDateTime::parseExifDate("2010:03:28 02:30:00");
    ASSERT_TRUE(parsed && parsed->isValid());
    // Berlin summer time is UTC+2, so 03:30 CEST is 01:30 UTC.
    EXPECT_EQ(parsed->toUTC(), QDateTime(QDate(2010, 3, 28), QTime(1, 30), Qt::UTC));

    const QString jpg = jpegWithExif(home.path() + "/gap.jpg",
                                     tiffBlock(false, {}, {{ExifTag::CREATE_DATE, TiffType::ASCII, 20, ascii("2010:03:28 02:30:00")}}));
    const QByteArray bytes = readFile(jpg);
    const ImageDateTime d(jpg);
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.getYearString(), "2010");
    EXPECT_EQ(d.getMonthString(), "March");
    EXPECT_EQ(d.getDateFileNameString(), "2010_03_28");
    // The stored instant equals the parsed one, so the hour in the gap is not refused or moved
    // again.
    EXPECT_EQ(d.getMilliseconds(), parsed->toMSecsSinceEpoch());
    EXPECT_EQ(readFile(jpg), bytes) << "a CreateDate was there: nothing is written";
}

TEST_F(ImageDateTimeFile, ThreadsLookingAtAndTaggingTheSamePicturesNeverSetOneAside)
{
    // The date tree, the image panel and an album command can reach one picture at once; each rewrite
    // waits for the other. The stamped date is the modification time read under the picture's lock: the
    // original one, or the time of an album write that came first.
    QStringList files;
    QList<QDateTime> dates;
    // Each of the 40 pictures gets its own date: the month cycles 1 to 12, the day 1 to 28 and the
    // minute is the index.
    for (int i = 0; i < 40; ++i) {
        files << writeImage(home.path() + QString("/p%1.jpg").arg(i), gradientImage({16, 12}));
        dates << local(2015, 1 + i % 12, 1 + i % 28, 10, i, 0);
        setModified(files.last(), dates.last());
    }
    // One second back, so that a stamped time cut down to whole seconds is not judged to be before
    // the run started.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < files.size(); ++i)
                (void)ImageDateTime(files[(i * (t + 1) + t) % files.size()]);
        });
    threads.emplace_back([&] {
        // A fourth thread tags every picture with an album while the others construct
        // ImageDateTime objects.
        for (const QString& f : files)
            ExifTagUtil::addImageAlbumTag(f, "Trip", false);
    });
    for (std::thread& t : threads)
        t.join();
    // No ".errored", ".tmp" or "exif*tmp" file may be left after the threads finish.
    EXPECT_EQ(QDir(home.path()).entryList({"*.errored", "*.tmp", "exif*tmp"}), QStringList());
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const QByteArray stamped = exifField(files[i], ExifTag::CREATE_DATE);
        const std::optional<QDateTime> date = ImageDateTime::parseExifDate(QString::fromLatin1(stamped));
        ASSERT_TRUE(date.has_value()) << stamped.toStdString();
        // The stamped date is either the picture's original modification time or a time after the
        // run began, when an album write changed the file first.
        EXPECT_TRUE(*date == dates[i] || *date >= started) << stamped.toStdString();
        // Both date fields carry the same stamped text, and the album tag survived every rewrite.
        EXPECT_EQ(exifField(files[i], ExifTag::DATE_TIME_ORIGINAL), stamped);
        EXPECT_EQ(ExifTagUtil::getAlbumTags(files[i]), QStringList{"Trip"});
    }
}
