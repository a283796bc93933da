/*
 * Checks the date tree view, in which files are grouped into year, month and day nodes over a
 * FileTreeModel that wraps the FileTableModel catalogue. The fixture writes four pictures with
 * chosen modification times and connects the tree model and the view to each other. It then gives
 * the view the file commands as its deleter and loads the catalogue last, so the tree is built
 * from the table. The tests read the shown rows by walking indexBelow, and they drive the level
 * buttons, selection and the delete keys. A separate test rebuilds the tree from a worker while
 * the view paints.
 */
#include "ImageFixtures.h"
#include "PaintWhileWorking.h"
#include "ScriptedPrompter.h"
#include "Guards.h"
#include "FakeHost.h"
#include "TempHome.h"
#include "features/filecommands/FileCommandsController.h"
#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "tree/FileTree.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zentrova;
using namespace zentrova::test;

namespace {

class DateTreeView : public TempHomeTest {
protected:
    void SetUp() override
    {
        // Two files share a day, one lies in another month of the same year and one in another
        // year, so the tree has a day with two files, a year with two months and a second year.
        files = {dated("a.png", {2010, 1, 4}), dated("b.png", {2010, 1, 4}), dated("c.png", {2010, 2, 1}), dated("d.png", {2011, 3, 2})};
        // The wiring comes before table.setFiles, the step that fills the catalogue the tree model
        // reads.
        tree.setTree(&view);
        view.setTreeModel(&tree);
        view.setDeleter(&commands);
        table.setFiles(files);
        view.resize(400, 500);
        view.show();
        // Made active and focused so that the key clicks in the delete test reach the view.
        QApplication::setActiveWindow(&view);
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    QString dated(const QString& name, QDate date)
    {
        // Writes the picture, then sets its modification time to noon of the given day; the
        // expected rows show the tree grouping files by that time.
        const QString path = writeImage(home.path() + "/" + name, gradientImage({4, 4}));
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime);
        return path;
    }
    // The labels of the rows the view shows, indented by depth.
    QStringList visibleRows()
    {
        QStringList out;
        // indexBelow walks only expanded rows, so collapsed branches are left out and the list
        // matches what a user sees.
        for (QModelIndex i = view.model()->index(0, 0); i.isValid(); i = view.indexBelow(i)) {
            int depth = 0;
            for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
                ++depth;
            // Two spaces per ancestor, so a file under a year, a month and a day gets six.
            out << QString(depth * 2, ' ') + i.data().toString();
        }
        return out;
    }
    void waitForFiles(const std::function<bool()>& done)
    {
        // Polls up to 200 times with 10 ms waits, about two seconds, handling events in between;
        // it returns silently on timeout so that the caller's own check reports the failure.
        for (int i = 0; i < 200 && !done(); ++i)
            QTest::qWait(10);
    }

    // Members are built in declaration order: the prompter before its guard, the table before the
    // tree model that wraps it, and the host before the commands that use it.
    ScriptedPrompter prompter;
    PrompterGuard current{&prompter};
    QStringList files;
    FileTableModel table;
    FileTreeModel tree{&table};
    FakeHost host{prompter, &table};
    FileCommandsController commands{host, {}, [] { return nullptr; }};
    FileTree view;
};

} // namespace

TEST_F(DateTreeView, FullyOpenAfterARebuildAndTheFourButtons)
{
    // After the first build every node is expanded, down to the files.
    EXPECT_EQ(visibleRows(), (QStringList{"2010", "  January", "    Monday 04", "      a.png", "      b.png", "  Febuary", "    Monday 01",
                                          "      c.png", "2011", "  March", "    Wednesday 02", "      d.png"}));
    view.showYears();
    EXPECT_EQ(visibleRows(), (QStringList{"2010", "2011"}));
    view.showMonths();
    EXPECT_EQ(visibleRows(), (QStringList{"2010", "  January", "  Febuary", "2011", "  March"}));
    view.showDays();
    EXPECT_EQ(visibleRows(), (QStringList{"2010", "  January", "    Monday 04", "  Febuary", "    Monday 01", "2011", "  March",
                                          "    Wednesday 02"}))
        << "months open to their days, no files";
    view.showAllFiles();
    EXPECT_EQ(visibleRows().size(), 12);
    EXPECT_FALSE(view.requestFocusInWindow());
    // The next file follows the tree's order, from the last file of one day to the first file of
    // the next.
    EXPECT_EQ(view.getNextFile(files[1]), files[2]);
}

TEST_F(DateTreeView, OnlyFileLeavesCountAsSelectedFiles)
{
    view.setSelectedFile(files[2]);
    EXPECT_EQ(view.getSelectedFiles(), QStringList{files[2]});
    // Selecting a file expands only the path that leads to it, while the other months and years
    // stay collapsed.
    EXPECT_EQ(visibleRows(), (QStringList{"2010", "  January", "  Febuary", "    Monday 01", "      c.png", "2011"}));
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::ClearAndSelect); // a year
    EXPECT_TRUE(view.getSelectedFiles().isEmpty());
    // The path that is not in the catalogue is skipped, and the poll gives the selection time to
    // reach the two known files.
    view.setSelectedFiles({files[3], files[0], home.path() + "/not-loaded.png"});
    waitForFiles([&] { return view.getSelectedFiles().size() == 2; });
    const QStringList selected = view.getSelectedFiles();
    // Compared as sets, so the order that getSelectedFiles returns does not matter.
    EXPECT_EQ(QSet<QString>(selected.begin(), selected.end()), (QSet<QString>{files[0], files[3]}));
    // Selecting only an unknown path leaves no file selected.
    view.setSelectedFile(home.path() + "/not-loaded.png");
    EXPECT_TRUE(view.getSelectedFiles().isEmpty());
}

TEST_F(DateTreeView, DeleteAsksShiftDeleteRemovesFromCatalogueAndDisk)
{
    view.setSelectedFile(files[0]);
    PromptAnswer cancel, ok;
    cancel.choice = Prompter::CANCEL;
    ok.choice = Prompter::OK;
    prompter.expect(Prompt::Kind::Confirm, "Delete Files Confirmation", cancel, QString("You are about to delete files.\n\nAre you sure?"));
    QTest::keyClick(&view, Qt::Key_Delete);
    // Cancel keeps all four rows.
    EXPECT_EQ(table.getRowCount(), 4);

    prompter.expect(Prompt::Kind::Confirm, "Delete Files Confirmation", ok);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(table.getRowCount(), 3);
    // The disk removal can finish after the catalogue change, so it is polled.
    waitForFiles([&] { return !QFileInfo::exists(files[0]); });
    EXPECT_FALSE(QFileInfo::exists(files[0]));

    view.setSelectedFile(files[3]);
    view.setFocus();
    // Shift+Delete deletes without asking: no answer is scripted for it, and pending() is zero
    // afterwards.
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(table.getFileList(), (QStringList{files[1], files[2]}));
    waitForFiles([&] { return !QFileInfo::exists(files[3]); });
    EXPECT_FALSE(QFileInfo::exists(files[3]));
    EXPECT_EQ(prompter.pending(), 0);
    // Seven rows are one year, two months, two days and the two remaining files, all expanded.
    EXPECT_EQ(visibleRows().size(), 7) << "rebuilt and fully open";
}

// The loader changes the catalogue on its thread; the tree rebuilds there while the view paints.
TEST(DateTreeThreads, RebuildsFromAWorkerWhileTheViewPaints)
{
    TempHome home;
    QStringList files;
    for (int i = 0; i < 120; ++i) {
        const QString path = writeImage(home.path() + QString("/f%1.png").arg(i, 3, 10, QLatin1Char('0')), gradientImage({2, 2}));
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        // Years cycle through seven values, months through twelve and days through 28, which
        // spreads the 120 files over many branches; 28 keeps every day valid in every month.
        f.setFileTime(QDateTime(QDate(2000 + i % 7, 1 + i % 12, 1 + i % 28), QTime(10, 0)), QFileDevice::FileModificationTime);
        files << path;
    }
    FileTableModel table;
    FileTreeModel tree(&table);
    // Counts the tester's warnings, because in Warning mode it reports failures instead of
    // aborting.
    const ModelTesterFailures reported;
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Warning);
    FileTree view;
    tree.setTree(&view);
    view.setTreeModel(&tree);
    view.resize(300, 600);
    view.show();
    for (int round = 0; round < 20; ++round) {
        paintWhileWorking(view, [&] {
            for (int i = 0; i < 6; ++i) {
                // Each step loads a window of the list and sorts it by a varying column; for
                // example, round 3 with i 2 takes 60 files from index 5.
                table.setFiles(files.mid((round + i) % 40, 40 + i * 10));
                table.sort(i % 5, i % 2);
            }
        }, [&] { (void)view.getSelectedFiles(); });
        // After each round, the tree's root must hold exactly the catalogue's files, in the same
        // order.
        ASSERT_EQ(tree.root().getFiles(), table.getFileList()) << "round " << round;
    }
    EXPECT_EQ(reported.failures(), 0);
}
