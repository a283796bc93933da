#include "Guards.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ExifFile.h"
#include "image/ExivMetadata.h"
#include "image/ImageIO.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

// A process that rewrites pictures is killed (SIGKILL) at random moments, again and again. Afterwards every
// picture is still at its place, decodes whole, and its EXIF reads: a rewrite is complete before it
// replaces the picture, or it never happened.
TEST(Crash, KilledRewritesLeaveEveryPictureWhole)
{
    TempHome home;
    QStringList files;
    QMap<QString, QSet<QSize>> sizes; // what a picture may measure: turned or not
    auto add = [&](const QString& path, QSize size) {
        files << path;
        sizes[path] = {size, size.transposed()};
    };
    add(writeImage(home.path() + "/plain.jpg", gradientImage({64, 48})), {64, 48});
    for (const char* name : {"NikonD70.jpg", "Canon1DmkIII.jpg", "HMD_Nokia_8.3_5G.jpg"}) {
        const QString copy = home.path() + "/" + name;
        ASSERT_TRUE(QFile::copy(QString(ZENTROVA_TESTDATA "/camera/") + name, copy));
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
        add(copy, ImageIO::read(copy).size());
    }
    add(writeImage(home.path() + "/shot.png", gradientImage({40, 20})), {40, 20});

    QRandomGenerator random(20261212);
    for (int round = 0; round < 25; ++round) {
        QProcess worker;
        worker.start(REWRITE_WORKER, files);
        ASSERT_TRUE(worker.waitForReadyRead(10000)) << "round " << round;
        QThread::msleep(random.bounded(5, 400));
        worker.kill(); // SIGKILL: no clean-up of any kind
        ASSERT_TRUE(worker.waitForFinished(10000));

        for (const QString& f : files) {
            SCOPED_TRACE(QString("round %1, %2").arg(round).arg(QFileInfo(f).fileName()).toStdString());
            ASSERT_TRUE(QFileInfo::exists(f)) << "the picture is gone";
            QString error;
            const QImage image = ImageIO::read(f, &error);
            ASSERT_FALSE(image.isNull()) << error.toStdString();
            EXPECT_TRUE(sizes[f].contains(image.size()));
            if (f.endsWith(".jpg")) {
                ExifFile::Contents contents;
                EXPECT_TRUE(ExifFile::read(f, &contents, &error)) << error.toStdString();
            }
        }
        EXPECT_EQ(QDir(home.path()).entryList({"*.errored"}), QStringList());
    }
}

// The same for a run of album tagging over 200 pictures, killed in its middle.
TEST(Crash, AKilledTaggingRunLeavesEveryPictureWhole)
{
    TempHome home;
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files << writeImage(home.path() + QString("/p%1.jpg").arg(i, 3, 10, QChar('0')), gradientImage({64, 48}));
    QRandomGenerator random(20261213);
    for (int round = 0; round < 8; ++round) {
        QProcess worker;
        worker.start(REWRITE_WORKER, QStringList{"--albums"} + files);
        ASSERT_TRUE(worker.waitForReadyRead(10000)) << "round " << round;
        QThread::msleep(random.bounded(20, 600));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
        for (const QString& f : files) {
            SCOPED_TRACE(QString("round %1, %2").arg(round).arg(QFileInfo(f).fileName()).toStdString());
            QString error;
            ASSERT_EQ(ImageIO::read(f, &error).size(), QSize(64, 48)) << error.toStdString();
            ExifFile::Contents contents;
            ASSERT_TRUE(ExifFile::read(f, &contents, &error)) << error.toStdString();
        }
        EXPECT_EQ(QDir(home.path()).entryList({"*.jpg"}, QDir::Files).size(), 200) << "every picture once, at its place";
    }
}

// Rescaling in place, killed at random moments: every picture decodes whole at one of the sizes a round
// gives it, at its place.
TEST(Crash, AKilledInPlaceRescaleLeavesEveryPictureWhole)
{
    TempHome home;
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << writeImage(home.path() + QString("/r%1.%2").arg(i).arg(i % 3 ? "jpg" : "png"), gradientImage({640, 480}));
    QRandomGenerator random(20261215);
    for (int round = 0; round < 15; ++round) {
        QProcess worker;
        worker.start(REWRITE_WORKER, QStringList{"--rescale-in-place"} + files);
        ASSERT_TRUE(worker.waitForReadyRead(10000));
        QThread::msleep(random.bounded(5, 400));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));
        for (const QString& f : files) {
            SCOPED_TRACE(QString("round %1, %2").arg(round).arg(QFileInfo(f).fileName()).toStdString());
            QString error;
            const QSize size = ImageIO::read(f, &error).size();
            EXPECT_TRUE(size == QSize(640, 480) || size == QSize(320, 240)) << size.width() << "x" << size.height() << " " << error.toStdString();
        }
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), files.size()) << "every picture once, at its place";
    }
}
