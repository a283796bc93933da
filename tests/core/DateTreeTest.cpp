/*
 * Builds FileDateTreeRoot year, month, day and file trees and checks their shape, path lookups and
 * leaf-to-leaf walking. The inputs are PNGs whose modification times the fixture sets, plus a JPEG
 * whose CreateDate lies in year 812. The fixture's dated() and oldJpeg() write images into the
 * temporary home, and outline() flattens a tree into indented labels so a whole tree compares as
 * one list. Later tests drive FileTreeModel through a FileTableModel, including two builds that
 * overlap across threads and a file time outside the calendar range.
 */
#include "ImageFixtures.h"
#include "TempHome.h"
#include "data/FileDateTreeRoot.h"
#include "image/ExifFile.h"
#include "image/ImageDateTime.h"
#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "util/ProgressTarget.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Fixture helpers write images under home.path() and read trees only through the CustomTreeNode
// child accessors.
class DateTree : public TempHomeTest {
protected:
    // A PNG dated by its modification time.
    QString dated(const QString& name, QDate date, QTime time = QTime(12, 0))
    {
        const QString path = writeImage(home.path() + "/" + name, gradientImage({4, 4}));
        QFile f(path);
        // setFileTime needs an open device, so the fresh image is reopened before its modification
        // time is set to the given date and time, noon by default.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(date, time), QFileDevice::FileModificationTime);
        return path;
    }
    // A JPEG whose CreateDate lies before the year 1000 (no file system keeps such a time).
    QString oldJpeg()
    {
        const QString path = writeImage(home.path() + "/old.jpg", gradientImage({4, 4}));
        // The date goes into the image itself through ImageDateTime, so the tree must read it from
        // the picture rather than from the file time.
        ImageDateTime::setImageDateTime(path, QDateTime(QDate(812, 6, 1), QTime(12, 0)));
        return path;
    }
    static QStringList labels(const CustomTreeNode* node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->childAt(i)->label();
        return out;
    }
    static QStringList outline(const CustomTreeNode* node, int depth = 0)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i) {
            // Depth-first: each label is indented two spaces per level and its children follow at
            // once, so a file under a day under a month under a year gets six spaces.
            out << QString(depth * 2, ' ') + node->childAt(i)->label();
            out << outline(node->childAt(i), depth + 1);
        }
        return out;
    }
};

} // namespace

TEST_F(DateTree, YearsMonthsDaysAndFilesInTheirOrders)
{
    const QStringList files = {
        dated("march.png", {2010, 3, 3}), dated("feb.png", {2010, 2, 5}), dated("y2009.png", {2009, 1, 1}),
        dated("B.png", {2010, 2, 5}, {8, 0}), dated("a.png", {2010, 2, 5}, {9, 0}), oldJpeg(),
    };
    const FileDateTreeRoot root(files);
    EXPECT_EQ(root.label(), "File Date Tree");
    // The day under February holds a.png, B.png, feb.png, which is not time order: B.png at 8:00
    // comes after a.png at 9:00. Year 812 comes after 2010 in this outline.
    EXPECT_EQ(outline(&root), (QStringList{
                                  "2009", "  January", "    Thursday 01", "      y2009.png",
                                  "2010", "  Febuary", "    Friday 05", "      a.png", "      B.png", "      feb.png",
                                  "  March", "    Wednesday 03", "      march.png",
                                  "812", "  June", "    Friday 01", "      old.jpg",
                              }));
    // getFiles() returns the files in the order they were passed, not in tree order.
    EXPECT_EQ(root.getFiles(), files);
    const std::optional<TreePath> path = root.getPathFor(files[1]);
    ASSERT_TRUE(path.has_value());
    // Five nodes: root, year, month, day and the file leaf. fileOf maps that leaf back to its
    // path.
    ASSERT_EQ(path->size(), 5u);
    EXPECT_EQ((*path)[1]->label(), "2010");
    EXPECT_EQ(FileDateTreeRoot::fileOf(path->back()), files[1]);
    // A path that was not passed to the constructor has no position in the tree.
    EXPECT_FALSE(root.getPathFor(home.path() + "/none.png").has_value());
    EXPECT_EQ(root.getMonthPaths().size(), 3u);
    EXPECT_EQ(root.getDayPaths().size(), 4u);
    EXPECT_EQ(root.getDayPaths()[1].back()->label(), "Febuary");
}

TEST_F(DateTree, WalkingTheLeavesCrossesDaysMonthsAndYears)
{
    const QString a = dated("a.png", {2009, 12, 31}), b = dated("b.png", {2010, 1, 1}), c = dated("c.png", {2010, 1, 1}, {13, 0}),
                  d = dated("d.png", {2010, 1, 2}), e = dated("e.png", {2010, 2, 1});
    // The files are passed in reverse, so the walk order checked below can only come from their
    // dates.
    const FileDateTreeRoot root({e, d, c, b, a});
    struct Step {
        QString from;
        std::optional<QString> next, previous;
    };
    // Each row gives a start file, its expected successor and its predecessor. The walk crosses a
    // year (a to b), a time within one day (b to c), a day and a month. The ends and an unknown
    // path get nullopt.
    const Step steps[] = {
        {a, b, std::nullopt}, {b, c, a}, {c, d, b}, {d, e, c}, {e, std::nullopt, d},
        {home.path() + "/missing.png", std::nullopt, std::nullopt},
    };
    for (const Step& s : steps) {
        // The streamed file name shows which row failed.
        EXPECT_EQ(root.getNextFile(s.from), s.next) << QFileInfo(s.from).fileName().toStdString();
        EXPECT_EQ(root.getPrevFile(s.from), s.previous) << QFileInfo(s.from).fileName().toStdString();
    }
}

TEST_F(DateTree, AFileGivenTwiceGetsTwoLeavesAndAJpegWithoutDateGetsStamped)
{
    const QString twice = dated("twice.png", {2011, 5, 5});
    // Written without any image date, so only the modification time set next can date it.
    const QString jpeg = writeImage(home.path() + "/nodate.jpg", gradientImage({8, 8}));
    QFile f(jpeg);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime(QDate(2012, 7, 8), QTime(9, 10, 11)), QFileDevice::FileModificationTime);
    f.close();
    // twice is passed twice, and both copies become sibling leaves under the same day.
    const FileDateTreeRoot root({twice, jpeg, twice});
    EXPECT_EQ(outline(&root), (QStringList{"2011", "  May", "    Thursday 05", "      twice.png", "      twice.png",
                                           "2012", "  July", "    Sunday 08", "      nodate.jpg"}));
    // getPathFor of a duplicated file leads to its second leaf, childAt(1) of that day.
    EXPECT_EQ(root.getPathFor(twice)->back(), root.childAt(0)->childAt(0)->childAt(0)->childAt(1)) << "the second leaf";
    // Building the tree wrote the modification time into the JPEG as its image date, accurate to
    // the second.
    EXPECT_EQ(ImageDateTime::getImageDateTime(jpeg), QDateTime(QDate(2012, 7, 8), QTime(9, 10, 11)));
}

TEST_F(DateTree, TheModelRebuildsOnEveryCatalogueChange)
{
    const QString a = dated("a.png", {2010, 1, 1}), b = dated("b.png", {2011, 1, 1});
    FileTableModel table;
    // The tree model takes its files from the table and rebuilds whenever the table's list or
    // filters change.
    FileTreeModel tree(&table);
    EXPECT_EQ(tree.rowCount(), 0);
    table.setFiles({a, b});
    EXPECT_EQ(tree.rowCount(), 2);
    table.addFilter({"b", false, TableFileNameFilter::Position::BEGINS_WITH, true});
    // Only 2010, a.png's year, stays visible, so this filter hides b.png.
    EXPECT_EQ(tree.rowCount(), 1);
    EXPECT_EQ(tree.data(tree.index(0, 0)), "2010");
    // Removing a through the tree removes it from the table as well. That leaves only b, which the
    // filter still hides, so no row remains.
    tree.removeFiles({a});
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_EQ(table.getUnfilteredFileList(), QStringList{b});
    // Asks for the first day under the first month of the first year; with no rows that index
    // cannot be valid.
    const QModelIndex day = tree.index(0, 0, tree.index(0, 0, tree.index(0, 0)));
    EXPECT_FALSE(day.isValid()) << "nothing visible any more";
}

TEST_F(DateTree, TheNewestBuildWinsWhateverFinishesLast)
{
    const QString a = dated("a.png", {2010, 1, 1}), b = dated("b.png", {2011, 1, 1});
    FileTableModel table;
    FileTreeModel tree(&table);
    // Holds the first build (on a worker) until the second (here) has finished.
    struct Gate : ProgressTarget {
        std::mutex lock;
        std::condition_variable cv;
        bool open = false;
        std::atomic<bool> first{true};
        void setDeterminate(int, int, int) override
        {
            // exchange lets only the first call wait, so the second build, on the main thread,
            // passes straight through.
            if (!first.exchange(false))
                return;
            std::unique_lock g(lock);
            cv.wait(g, [&] { return open; });
        }
        void setValue(int) override {}
        void setIndeterminate(bool) override {}
    } gate;
    tree.setProgressBar(&gate);
    // The older build runs setFiles({a}) on its own thread and stops inside its first progress
    // callback.
    std::thread older([&] { table.setFiles({a}); });
    // Wait until the table holds the older list before starting the newer one.
    while (table.getRowCount() == 0)
        std::this_thread::yield();
    QThread::msleep(100); // the worker is held inside its build now
    // The newer list is built here while the older build is still held at the gate.
    table.setFiles({a, b});
    {
        std::lock_guard g(gate.lock);
        // open is set under the same mutex the waiter's predicate reads, so the wakeup cannot be
        // missed.
        gate.open = true;
    }
    gate.cv.notify_all();
    older.join();
    // latestRoot is still the {a, b} build, although the {a} build finished afterwards.
    EXPECT_EQ(tree.latestRoot()->getFiles(), (QStringList{a, b}));
    // Delivers queued updates to the model so its rows reflect the newer tree.
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.rowCount(), 2);
}

TEST_F(DateTree, AModificationTimeNoCalendarHoldsFilesUnder1970)
{
    // Some file systems (tmpfs) keep any 64-bit time; ours must not index past its month table.
    QTemporaryDir shm(QStringLiteral("/dev/shm/zentrova-XXXXXX"));
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm to keep an out-of-range file time";
    const QString png = writeImage(shm.path() + "/far.png", gradientImage({4, 4}));
    // UTIME_OMIT leaves the access time alone. The modification time gets a seconds value that
    // only a file system keeping wide times will store.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {9223372036854775LL, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(png).constData(), times, 0), 0);
    const FileDateTreeRoot root({png});
    ASSERT_EQ(root.childCount(), 1);
    // Such a time falls back to the epoch. The single year node shows epoch 0 in local time, which
    // is 1969 in zones west of UTC.
    EXPECT_EQ(root.childAt(0)->label(), QDateTime::fromMSecsSinceEpoch(0).toLocalTime().toString("yyyy"));
    // The table's modified column shows the same epoch fallback.
    EXPECT_EQ(FileTableModel::valueOf(png, FileTableModel::MODIFIED_COLUMN).toDateTime(), QDateTime::fromMSecsSinceEpoch(0));
}
