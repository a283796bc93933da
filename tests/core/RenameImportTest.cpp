// New names for pictures and the import from a card: counters, dates, clashes, moves that lose nothing.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "cardimport/CardImport.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "organize/Placement.h"
#include "organize/Rename.h"
#include "util/FileUtil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {
QStringList names(const QString& folder)
{
    // Only files, sorted by name, so subfolders never show up in the lists compared below.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
QString dated(const QString& path, QDate day)
{
    // The EXPECT records a failed date stamp without stopping the calling test.
    const QString f = writeImage(path, gradientImage({16, 12}));
    // The picture is dated 10:00 on the given day, a time the tests below compare against.
    EXPECT_TRUE(ImageDateTime::setImageDateTime(f, QDateTime(day, QTime(10, 0))));
    return f;
}
} // namespace

TEST(PlacementTest, CounterAndExtension)
{
    // Counters are padded to four digits and simply grow wider past 9999.
    const std::pair<int, const char*> counters[] = {{0, "0000"}, {1, "0001"}, {9999, "9999"}, {10000, "10000"}, {123456, "123456"}};
    for (const auto& [n, text] : counters)
        EXPECT_EQ(Placement::counterText(n), QString(text));
    // The extension keeps its dot and its case, only the last suffix counts, and a name without a
    // dot has none.
    EXPECT_EQ(Placement::extensionOf("IMG_3.JPG"), ".JPG");
    EXPECT_EQ(Placement::extensionOf("a.b.jpeg"), ".jpeg");
    EXPECT_EQ(Placement::extensionOf("README"), "");
}

TEST_F(TempHomeTest, RenamingCountsOnFromTakenNamesAndKeepsTheExtensionsCase)
{
    const QString out = home.path() + "/out";
    QDir().mkpath(out);
    const QString a = writeImage(home.path() + "/in/IMG_1.jpg", gradientImage({10, 10}));
    const QString b = writeImage(home.path() + "/in/IMG_2.jpg", gradientImage({11, 10}));
    const QString c = writeImage(home.path() + "/in/IMG_3.jpg", gradientImage({12, 10}));
    const QString capitals = writeImage(home.path() + "/in/IMG_4.JPG", gradientImage({14, 10}));
    const QByteArray bytesA = readFile(a);
    Rename::Options o;
    o.prefix = "Trip";
    o.outputDir = out;
    o.useYearMonthDay = false;
    // With outputDir set the files move there: the sources are gone afterwards.
    Rename::Outcome r = Rename::renameFiles({a, b}, o);
    EXPECT_EQ(names(out), QStringList({"Trip_0000.jpg", "Trip_0001.jpg"}));
    EXPECT_EQ(r.newFiles, QStringList({out + "/Trip_0000.jpg", out + "/Trip_0001.jpg"}));
    EXPECT_EQ(readFile(out + "/Trip_0000.jpg"), bytesA);
    EXPECT_FALSE(QFileInfo::exists(a)) << "moved";
    // A second run into the same folder goes on from the taken names.
    r = Rename::renameFiles({c, capitals}, o);
    // The first run took _0000 and _0001, so c gets _0002; IMG_4.JPG keeps its upper-case
    // extension and, since Trip_0002.JPG is free, takes the same number.
    EXPECT_EQ(r.newFiles, QStringList({out + "/Trip_0002.jpg", out + "/Trip_0002.JPG"}));

    // In place: a file already called Trip_0000.jpg becomes Trip_0001.jpg, never itself.
    const QString self = writeImage(home.path() + "/here/Trip_0000.jpg", gradientImage({13, 10}));
    const QByteArray selfBytes = readFile(self);
    // Without an output folder each file is renamed where it lies.
    o.outputDir.reset();
    r = Rename::renameFiles({self}, o);
    // The file's own name counts as taken, so it moves to _0001 rather than onto itself.
    EXPECT_EQ(names(home.path() + "/here"), QStringList({"Trip_0001.jpg"}));
    EXPECT_EQ(readFile(home.path() + "/here/Trip_0001.jpg"), selfBytes);

    // The counter past 9999 without 10,000 files: only _9999 is in the way.
    home.write("big/Trip_9999.jpg", "someone's");
    const QString next = writeImage(home.path() + "/big/x.jpg", gradientImage({10, 10}));
    int counter = 9999;
    // Starting at 9999, the taken _9999 is skipped and the counter goes on to _10000; the other
    // file's bytes stay untouched.
    const Placement::Step step = Placement::numbered(next, home.path() + "/big", "Trip", &counter, true);
    EXPECT_EQ(step.target, home.path() + "/big/Trip_10000.jpg");
    EXPECT_EQ(readFile(home.path() + "/big/Trip_9999.jpg"), "someone's");
}

TEST_F(TempHomeTest, RenamingByDateSharesOneCounterAndDatesTheSources)
{
    const QString first = dated(home.path() + "/in/a.jpg", QDate(2010, 5, 1));
    const QString second = dated(home.path() + "/in/b.jpg", QDate(2010, 5, 2));
    const QString third = dated(home.path() + "/in/c.jpg", QDate(2010, 5, 1));
    const QString png = writeImage(home.path() + "/in/d.png", gradientImage({10, 10}));
    const QDateTime pngTime(QDate(2011, 2, 3), QTime(4, 5, 6));
    FileUtil::setModificationTime(png, pngTime);
    // The 2020 time on the first picture must not name it: its EXIF date does, and that date is
    // written back to the source as its modification time.
    FileUtil::setModificationTime(first, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    const QString out = home.path() + "/out";
    QDir().mkpath(out);
    Rename::Options o;
    o.prefix = "Trip";
    o.outputDir = out;
    // deleteOriginals off, so the sources stay where they are.
    o.deleteOriginals = false;
    o.tagWithPrefix = true;
    QStringList tagged;
    // The counter is shared: the PNG finds _0000 free but the counter stands at 1 after the third picture.
    const Rename::Outcome r = Rename::renameFiles({first, second, third, png}, o, [&](const QString& f) -> std::optional<QString> {
        tagged << f;
        if (!ExifTagUtil::isJpegFile(f))
            return std::nullopt; // not converted: it stays renamed, untagged
        return ExifTagUtil::addImageAlbumTag(f, "Trip", false) ? std::optional<QString>(f) : std::nullopt;
    });
    // The two 2010-05-01 pictures take _0000 and _0001, the 2010-05-02 picture _0000, and the PNG,
    // dated by its modification time, _0001.
    EXPECT_EQ(names(out), QStringList({"Trip_2010_05_01_0000.jpg", "Trip_2010_05_01_0001.jpg", "Trip_2010_05_02_0000.jpg",
                                       "Trip_2011_02_03_0001.png"}));
    // The callback saw all four files, the PNG included.
    EXPECT_EQ(tagged.size(), 4);
    EXPECT_EQ(ExifTagUtil::getAlbumTags(out + "/Trip_2010_05_02_0000.jpg"), QStringList({"Trip"}));
    // The copies left the sources in place, now dated by their pictures; the new files carry that time.
    for (const QString& f : {first, second, third, png})
        EXPECT_TRUE(QFileInfo::exists(f));
    EXPECT_EQ(QFileInfo(first).lastModified(), QDateTime(QDate(2010, 5, 1), QTime(10, 0)));
    EXPECT_EQ(QFileInfo(out + "/Trip_2010_05_01_0000.jpg").lastModified(), QDateTime(QDate(2010, 5, 1), QTime(10, 0)));
    EXPECT_EQ(QFileInfo(out + "/Trip_2011_02_03_0001.png").lastModified(), pngTime);
}

TEST_F(TempHomeTest, CardImportGathersTheCardAndNumbersIntoTheGaps)
{
    const QString card = home.path() + "/card";
    const QString a = writeImage(card + "/DCIM/100/IMG_0001.JPG", gradientImage({10, 10}));
    const QString b = writeImage(card + "/DCIM/101/IMG_0001.JPG", gradientImage({11, 10}));
    home.write("card/DCIM/101/notes.txt", "not a picture");
    const QString png = writeImage(card + "/MISC/x.PNG", gradientImage({12, 10}));
    // The link points back at the card itself; the walk must still end and list each picture once.
    QFile::link(card, card + "/DCIM/loop"); // a link loop ends the walk
    // The text file is skipped, the upper-case .PNG is found, and the order is a, b, then png.
    EXPECT_EQ(CardImport::collectImages(card), QStringList({a, b, png}));

    const QString into = home.path() + "/imported";
    QDir().mkpath(into);
    // Numbers 0000 and 0002 are taken, so the two imports fill the gaps with 0001 and 0003 and
    // leave the taken files as they were.
    home.write("imported/Imported_2010_05_04_0000.JPG", "taken");
    home.write("imported/Imported_2010_05_04_0002.JPG", "taken too");
    const QString prefix = CardImport::defaultPrefix(QDate(2010, 5, 4));
    EXPECT_EQ(prefix, "Imported_2010_05_04");
    const CardImport::Outcome out = CardImport::importFiles({a, b}, into, prefix, false);
    EXPECT_EQ(out.imported, QStringList({into + "/Imported_2010_05_04_0001.JPG", into + "/Imported_2010_05_04_0003.JPG"}));
    EXPECT_EQ(readFile(into + "/Imported_2010_05_04_0000.JPG"), "taken");
    EXPECT_EQ(readFile(into + "/Imported_2010_05_04_0003.JPG"), readFile(b));
    // The import keeps the source's modification time.
    EXPECT_EQ(QFileInfo(into + "/Imported_2010_05_04_0001.JPG").lastModified(), QFileInfo(a).lastModified());

    const QString empty = home.path() + "/empty";
    QDir().mkpath(empty);
    // Into an empty folder the numbers start at 0000.
    CardImport::importFiles({a, b}, empty, prefix, false);
    EXPECT_EQ(names(empty), QStringList({"Imported_2010_05_04_0000.JPG", "Imported_2010_05_04_0001.JPG"}));

    // A slash or a colon makes a prefix invalid.
    for (const char* bad : {"a/b", "a:b", "/"})
        EXPECT_FALSE(CardImport::isValidPrefix(bad)) << bad;
    EXPECT_TRUE(CardImport::isValidPrefix("Imported_2010_05_04"));
}

// Two cards with the same camera names, without renaming: both pictures kept; the same card twice: nothing
// doubled; a move removes only sources whose picture is in the import folder.
TEST_F(TempHomeTest, CardImportWithoutRenamingKeepsBothAndSkipsWhatIsThere)
{
    const QString one = writeImage(home.path() + "/card1/IMG_0001.JPG", gradientImage({10, 10}));
    const QString two = writeImage(home.path() + "/card2/IMG_0001.JPG", gradientImage({20, 10}));
    const QByteArray oneBytes = readFile(one), twoBytes = readFile(two);
    const QString into = home.path() + "/imported";
    QDir().mkpath(into);
    // Without a prefix the files keep their camera names.
    CardImport::Outcome out = CardImport::importFiles({one}, into, std::nullopt, false);
    EXPECT_EQ(out.imported.size(), 1);
    // The last argument asks for a move: sources are removed once their picture is in the import
    // folder.
    out = CardImport::importFiles({one, two}, into, std::nullopt, true);
    // The first card's picture is already there with the same bytes, so it is skipped; the second
    // card's picture, with the same name but other bytes, is kept as IMG_0001_0.JPG.
    EXPECT_EQ(out.skipped, 1) << "the first card again";
    EXPECT_EQ(out.imported, QStringList({into + "/IMG_0001_0.JPG"}));
    EXPECT_EQ(names(into), QStringList({"IMG_0001.JPG", "IMG_0001_0.JPG"}));
    EXPECT_EQ(readFile(into + "/IMG_0001.JPG"), oneBytes);
    EXPECT_EQ(readFile(into + "/IMG_0001_0.JPG"), twoBytes);
    EXPECT_FALSE(QFileInfo::exists(one)) << "its picture is in the import folder";
    EXPECT_FALSE(QFileInfo::exists(two));
    // Importing a folder into itself moves nothing onto itself.
    out = CardImport::importFiles({into + "/IMG_0001.JPG"}, into, std::nullopt, true);
    EXPECT_EQ(out.skipped, 1);
    EXPECT_EQ(readFile(into + "/IMG_0001.JPG"), oneBytes);
}

TEST(CardImportGridTest, TileAndGridFollowTheScreen)
{
    // The tile grows with the screen height: 1000 gives 240, 1080 gives 259.
    EXPECT_EQ(CardImport::tileSize(1000), 240);
    EXPECT_EQ(CardImport::tileSize(1080), 259);
    EXPECT_EQ(CardImport::gridRows(1000, 240), 3);
    EXPECT_EQ(CardImport::gridRows(100, 240), 1) << "a low window still has a row";
    // 7 tiles in 3 rows need 3 columns.
    EXPECT_EQ(CardImport::gridColumns(7, 3), 3);
}

// Runs that move, killed at random moments: every picture is whole at its old place or at its new one.
TEST_F(TempHomeTest, AKilledMoveLosesNoPicture)
{
    // A fixed seed repeats the same contents and kill moments on every run.
    QRandomGenerator random(20261212);
    QList<QByteArray> contents;
    for (int i = 0; i < 16; ++i) {
        // Sixteen files of 1 MiB each make a copy slow enough to be cut off midway.
        contents << randomBytes(random, 1 << 20);
    }
    // The temporary home and /dev/shm are two file systems where both exist: the copy path is taken too.
    const QString otherFs = QFileInfo("/dev/shm").isWritable() ? QStringLiteral("/dev/shm") : home.path();
    for (int round = 0; round < 12; ++round) {
        // Rounds alternate between renaming and importing, and every two rounds the target
        // switches between the home folder and the other file system: rounds 0 and 1 use home, 2
        // and 3 the other, and so on.
        const QString mode = round % 2 ? "--import-move" : "--rename-move";
        QTemporaryDir target(otherFs + "/zentrova-kill-XXXXXX");
        const QString into = round % 4 < 2 ? home.path() + "/into" : target.path();
        QDir(home.path() + "/card").removeRecursively();
        QDir(home.path() + "/into").removeRecursively();
        QDir().mkpath(into);
        home.write("into/IMG_03.png", "in the way"); // a clash in one of the folders
        QStringList files;
        for (int i = 0; i < contents.size(); ++i)
            files << home.write(QString("card/IMG_%1.png").arg(i, 2, 10, QChar('0')), contents[i]);
        QProcess worker;
        // REWRITE_WORKER is a separate program given the mode, the target folder and the files, so
        // it can be killed mid-move.
        worker.start(REWRITE_WORKER, QStringList{mode, into} + files);
        // Waiting for its first output makes the kill land after the work has started.
        ASSERT_TRUE(worker.waitForReadyRead(10000));
        // The kill comes 1 to 299 milliseconds later.
        QThread::msleep(random.bounded(1, 300));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
        // Placed files are gathered by their bytes, since a moved picture may carry a new name.
        QSet<QByteArray> placed;
        for (const QString& f : QDir(into).entryList(QDir::Files))
            placed.insert(readFile(into + "/" + f));
        for (int i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(QString("round %1 (%2), %3").arg(round).arg(mode).arg(i).toStdString());
            // Each picture is either still whole at its source or present whole in the target
            // folder.
            if (QFileInfo::exists(files[i]))
                EXPECT_EQ(readFile(files[i]), contents[i]) << "a source left is whole";
            else
                EXPECT_TRUE(placed.contains(contents[i])) << "gone without a whole copy";
        }
        EXPECT_EQ(readFile(home.path() + "/into/IMG_03.png"), "in the way") << "someone's file is never replaced or moved";
    }
}
