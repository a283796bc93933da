// Filing pictures into year and month folders: dates, names that clash, the same card twice, deletion.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ImageDateTime.h"
#include "organize/Reorganize.h"
#include "util/FileUtil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

TEST_F(TempHomeTest, PicturesAreFiledByYearAndMonthAndNothingIsReplaced)
{
    const QString archive = home.path() + "/Archive";
    // A dated JPEG, a PNG filed by its time, an undated JPEG stamped then filed.
    const QString march = writeImage(home.path() + "/cam/IMG_0042.JPG", gradientImage({40, 30}));
    ASSERT_TRUE(ImageDateTime::setImageDateTime(march, QDateTime(QDate(2010, 3, 5), QTime(12, 0))));
    const QString png = writeImage(home.path() + "/cam/shot.png", gradientImage({20, 20}));
    FileUtil::setModificationTime(png, QDateTime(QDate(2011, 2, 28), QTime(9, 0)));
    const QString undated = writeImage(home.path() + "/cam2/IMG_0042.JPG", gradientImage({41, 30}));
    FileUtil::setModificationTime(undated, QDateTime(QDate(2010, 3, 20), QTime(8, 0)));
    // Someone's file already in the way, and the same picture filed before.
    home.write("Archive/2011/Febuary/unrelated.png", "someone's");

    const Reorganize::Outcome first = Reorganize::organize({march, png, undated}, archive);
    EXPECT_TRUE(first.fatal.isEmpty());
    EXPECT_EQ(first.placed.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(archive + "/2010/March/IMG_0042.JPG"));
    EXPECT_TRUE(QFileInfo::exists(archive + "/2011/Febuary/shot.png"));
    EXPECT_TRUE(QFileInfo::exists(archive + "/2010/March/IMG_0042_0.JPG")) << "two IMG_0042.JPG of one month: both kept";
    EXPECT_EQ(readFile(archive + "/2010/March/IMG_0042_0.JPG"), readFile(undated));
    EXPECT_EQ(QFileInfo(archive + "/2011/Febuary/shot.png").lastModified(), QFileInfo(png).lastModified());
    EXPECT_EQ(readFile(archive + "/2011/Febuary/unrelated.png"), "someone's");

    // The same card a second time: nothing copied again.
    const Reorganize::Outcome again = Reorganize::organize({march, png, undated}, archive);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(QDir(archive + "/2010/March").entryList(QDir::Files).size(), 2);
    // The archive reorganized into itself: no file copied onto itself.
    const Reorganize::Outcome itself = Reorganize::organize({archive + "/2011/Febuary/shot.png"}, archive);
    EXPECT_EQ(itself.skipped, 1);
    EXPECT_EQ(QDir(archive + "/2011/Febuary").entryList(QDir::Files).size(), 2);

    // Deleting: the sources that have their copy, never anything in the destination.
    const QStringList deleted = Reorganize::deleteSources(again.placed + QStringList{archive + "/2011/Febuary/shot.png"}, archive);
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(archive + "/2011/Febuary/shot.png"));
    EXPECT_FALSE(QFileInfo::exists(march));

    // A month folder that cannot be made ends the run there.
    const QString blocked = home.write("blocked", "a file, not a folder");
    const QString another = writeImage(home.path() + "/cam3/x.jpg", gradientImage({10, 10}));
    const Reorganize::Outcome fatal = Reorganize::organize({another}, blocked);
    EXPECT_FALSE(fatal.fatal.isEmpty());
    EXPECT_TRUE(fatal.placed.isEmpty());
}

// A run that deletes its sources, killed at random moments: a source is gone only when its copy is whole
// in the archive.
TEST_F(TempHomeTest, AKilledReorganizingDeletesNoSourceBeforeItsCopyIsWhole)
{
    QRandomGenerator random(20261216);
    QList<QByteArray> contents;
    for (int i = 0; i < 24; ++i) {
        contents << randomBytes(random, 1 << 20);
    }
    const QString archive = home.path() + "/Archive";
    for (int round = 0; round < 10; ++round) {
        QDir(home.path() + "/cam").removeRecursively();
        QDir(archive).removeRecursively();
        QStringList files;
        for (int i = 0; i < contents.size(); ++i)
            files << home.write(QString("cam/p%1.png").arg(i, 2, 10, QChar('0')), contents[i]);
        QProcess worker;
        worker.start(REWRITE_WORKER, QStringList{"--organize", archive} + files);
        ASSERT_TRUE(worker.waitForReadyRead(10000));
        QThread::msleep(random.bounded(1, 400));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
        QSet<QByteArray> copies;
        QDirIterator it(archive, QDir::Files, QDirIterator::Subdirectories); // the archive's files by their real names
        while (it.hasNext())
            copies.insert(readFile(it.next()));
        for (int i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(QString("round %1, %2").arg(round).arg(i).toStdString());
            if (QFileInfo::exists(files[i]))
                EXPECT_EQ(readFile(files[i]), contents[i]) << "a source left is whole";
            else
                EXPECT_TRUE(copies.contains(contents[i])) << "deleted without a whole copy";
        }
    }
}
