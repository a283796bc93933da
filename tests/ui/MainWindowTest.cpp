/*
 * Drives a full ZentrovaFrame through its menus, views, keys and dialogs, and checks what it
 * loads, shows, sorts, filters and stores. Each test builds a fresh frame in an empty temporary
 * home, with a scripted prompter answering every dialog in the order it is expected. Loads and
 * catalogue changes run as queued work, so tests call settle() before they read the catalogue or
 * the views. The image panel updates in the background, so tests poll it with waitUntil. Tests
 * that add listeners or replace the frame's hooks remove or outlive them before the locals they
 * point at go away.
 */
#include "FrameSettle.h"
#include "Guards.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "models/FileTableModel.h"
#include "table/FileTable.h"
#include "tree/FileTree.h"
#include "thread/SlideTimer.h"
#include "widgets/LoadProgressWindow.h"
#include "features/slideshow/ReloadThread.h"
#include "widgets/SlidePane.h"
#include "features/filters/TableFiltersController.h"
#include "features/loading/LoadCommandsController.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"
#include "util/StartDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSplitter>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Counts the image pane's change notifications. The count is atomic so it can be read from the
// test thread whatever thread the notification runs on.
struct ShowCounter : ChangeListener {
    std::atomic<int> shown{0};
    void stateChanged(QObject*) override { ++shown; }
};

class MainWindow : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The app directory must exist before the frame is built, because the frame reads its
        // settings and saved filters there.
        AppPaths::init();
        AppPaths::ensureAppDir();
        // With no start folder stored, the frame's first show asks what to load, so the tests that
        // show the window script that question.
        StartDir::setStartUpDir(std::nullopt);
        frame = std::make_unique<ZentrovaFrame>(std::nullopt, &prompter, 0);
    }
    void TearDown() override { frame.reset(); }
    // A folder with pictures, a GIF, an "errored" folder and a nested one.
    QString library()
    {
        // Loading this folder lists three pictures in name order: a.png, b.jpg and
        // nested/PHOTO.JPEG. The GIF holds only its header text, and the errored folder's picture
        // is skipped.
        const QString root = home.path() + "/lib";
        writeImage(root + "/b.jpg", gradientImage({40, 30}));
        writeImage(root + "/a.png", gradientImage({20, 10}));
        writeImage(root + "/nested/PHOTO.JPEG", gradientImage({16, 12}));
        home.write("lib/photo.gif", "GIF89a");
        writeImage(root + "/errored/skipped.jpg", gradientImage({8, 8}));
        return root;
    }
    // Every queued load and catalogue change has run, the window's jobs (the selected picture's data) have
    // ended, and the work they posted to this thread has run too.
    void settle() { settleFrame(*frame); }
    // The image panel shows this file with its size label (the image loader polls; its worker reads).
    bool panelShows(const QString& file, const QString& size)
    {
        // Both the pane's file and the size label must match at the same moment, checked again
        // until the 5000 ms limit ends.
        return waitUntil([&] { return frame->views().slidePane->getFile() == file && frame->views().sizeLabel->text() == size; }, 5000);
    }
    QStringList names(const QStringList& paths)
    {
        // Only the file names are kept, so the expectations don't depend on the temporary home's
        // path.
        QStringList out;
        for (const QString& p : paths)
            out << QFileInfo(p).fileName();
        return out;
    }

    // Declared before the guard and the frame, so it is destroyed after both of them and outlives
    // every dialog the frame raises.
    ScriptedPrompter prompter;
    PrompterGuard current{&prompter};
    std::unique_ptr<ZentrovaFrame> frame;
};

} // namespace

TEST_F(MainWindow, MenusHoldEveryItemAndEveryItemHasItsCommand)
{
    MainMenus& m = frame->menus();
    // An empty list means no menu item was left without a command.
    EXPECT_EQ(m.disabledItems(), QStringList{}) << "every item has its feature";
    QStringList checked;
    // Only one item in each group is checked by default: a slide delay of 3 seconds and a reload
    // interval of 60 seconds.
    for (QAction* a : m.slideDelays + m.reloadIntervals)
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, (QStringList{"3 seconds", "60 seconds"}));
    QStringList bar;
    for (QAction* a : frame->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"File", "Actions", "Slide Show", "Table Filters", "Help"}));
    // Tab 2 is the Date View, which later tests select by that index.
    EXPECT_EQ(frame->views().jtpFileViews->tabText(2), "Date View");
    EXPECT_FALSE(frame->views().jtpFileViews->isTabEnabled(0)) << "until the first load";
}

TEST_F(MainWindow, LoadingAFolderFillsTheViewsAndSkipsErroredFolders)
{
    const QString root = library();
    frame->loadDir(root, true);
    settle();
    // The nested folder's picture is listed, while the header-only GIF and the errored folder's
    // picture are not.
    EXPECT_EQ(names(frame->catalogue().getFileList()), (QStringList{"a.png", "b.jpg", "PHOTO.JPEG"}));
    EXPECT_EQ(frame->views().jtfRowCount->text(), "3");
    EXPECT_TRUE(frame->views().jtpFileViews->isTabEnabled(2));
    // After a load, row 0 is selected.
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), QStringList{frame->catalogue().getFileList()[0]});
    // The last load is recorded as an absolute path, not as the path that was passed in.
    EXPECT_EQ(frame->getLastLoad(), QStringList{QFileInfo(root).absoluteFilePath()});

    frame->loadFiles({root + "/photo.gif"}, false); // chosen explicitly, so listed
    settle();
    EXPECT_EQ(names(frame->catalogue().getFileList()), QStringList{"photo.gif"});

    QDir().mkpath(home.path() + "/empty");
    // An empty folder still counts as a load, so tab 0 becomes enabled even with no rows.
    frame->loadDir(home.path() + "/empty", true);
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 0);
    EXPECT_TRUE(frame->views().jtpFileViews->isTabEnabled(0));
}

TEST_F(MainWindow, TheSelectedImageShowsWithItsDateSizeAndData)
{
    frame->loadDir(library(), true);
    settle();
    // Index 1 in name order is b.jpg, written as a 40 x 30 gradient, which gives the size label
    // "40 x 30".
    const QString b = frame->catalogue().getFileList()[1];
    frame->views().fileTable->setSelectedFile(b);
    EXPECT_TRUE(panelShows(b, "40 x 30"));
    EXPECT_FALSE(frame->views().dateLabel->text().isEmpty());
    // The data text begins with a metadata header and includes the decoded width.
    EXPECT_TRUE(frame->views().jtaImageData->toPlainText().startsWith("Metadata:\n"));
    EXPECT_TRUE(frame->views().jtaImageData->toPlainText().contains("Width: 40"));

    // Switching to the Date View with nothing selected there clears the panel.
    frame->views().jtpFileViews->setCurrentIndex(2);
    // The date label is awaited first because the panel clears asynchronously. Once it is empty,
    // the other two fields are read directly.
    EXPECT_TRUE(waitUntil([&] { return frame->views().dateLabel->text().isEmpty(); }));
    EXPECT_TRUE(frame->views().sizeLabel->text().isEmpty());
    EXPECT_TRUE(frame->views().jtaImageData->toPlainText().isEmpty());
}

TEST_F(MainWindow, ARunOfSelectionsShowsOnlyTheLast)
{
    QStringList files;
    // The widths 10 to 19 make every picture a different size, so each selection would show a
    // different label.
    for (int i = 0; i < 10; ++i)
        files << writeImage(home.path() + QString("/run/%1.png").arg(i), gradientImage({10 + i, 10}));
    frame->loadDir(home.path() + "/run", true);
    settle();
    // The counter is attached only after settle(), so the show of row 0 that follows the load is
    // not counted.
    ShowCounter counter;
    frame->views().slidePane->addChangeListener(&counter);
    const QStringList shown = frame->catalogue().getFileList();
    for (const QString& f : shown)
        frame->views().fileTable->setSelectedFile(f);
    EXPECT_TRUE(waitUntil([&] { return frame->views().slidePane->getFile() == shown.last(); }));
    QTest::qWait(300); // one more poll of the image loader: nothing else may follow
    // Quick selections are collapsed: a file the loader has already started may finish, and after
    // it only the last selection is shown.
    EXPECT_LE(counter.shown.load(), 2) << "ten quick selections, at most the one in progress and the last";
    frame->views().slidePane->removeChangeListener(&counter);
}

TEST_F(MainWindow, LetterBarSelectsTheFirstNameOrNothing)
{
    frame->loadDir(library(), true);
    settle();
    // The letter buttons are indexed from 'A', so 'P' is letters[15].
    auto letter = [&](char c) { return frame->views().letters[c - 'A']; };
    QTest::mouseClick(letter('P'), Qt::LeftButton);
    EXPECT_EQ(names(frame->views().fileTable->getSelectedFiles()), QStringList{"PHOTO.JPEG"});
    QTest::mouseClick(letter('Q'), Qt::LeftButton);
    EXPECT_EQ(names(frame->views().fileTable->getSelectedFiles()), QStringList{"PHOTO.JPEG"}) << "no Q: the selection stays";
}

TEST_F(MainWindow, ReloadRestoresTheSortAndTheSelection)
{
    frame->loadDir(library(), true);
    settle();
    FileTableModel& model = frame->catalogue();
    // The catalogue is sorted by size, descending. The size criterion is reported as 1, which the
    // reload must keep.
    model.sort("SIZE", true);
    const QStringList two = {model.getFileList()[0], model.getFileList()[2]};
    frame->views().fileTable->setSelectedFiles(two);
    // The table is made the shown view, so the reload restores the table's selection and not the
    // Date View's.
    frame->views().jtpFileViews->setCurrentIndex(0);
    frame->reload();
    settle();
    EXPECT_EQ(model.lastSortCriterion(), 1);
    EXPECT_TRUE(model.lastSortDescending());
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), two);
}

TEST_F(MainWindow, FirstShowAsksWhatToLoadWithoutAStartFolder)
{
    const QString root = library();
    // Choice index 2 is the third option. The comment gives its meaning, and the row count staying
    // 0 shows that nothing was loaded.
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2); // "Ignore and do nothing"
    frame->loading().this_windowOpened();
    EXPECT_EQ(frame->catalogue().getRowCount(), 0);

    PromptAnswer chosen;
    chosen.choice = Prompter::OK;
    // The chooser's answer carries both the picked entry and the folder it was browsing. The first
    // is stored as LASTFILE and the second as LASTDIR and rootdir.
    chosen.files = {root};
    chosen.folder = home.path();
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 1); // "Just load a directory"
    prompter.expect(Prompt::Kind::Chooser, "Select a directory or image to load", chosen);
    frame->loading().this_windowOpened();
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);
    EXPECT_EQ(frame->settings().valueOr(MainSettings::LASTDIR, QString()), home.path());
    EXPECT_EQ(frame->settings().valueOr(MainSettings::LASTFILE, QString()), root);
    EXPECT_EQ(frame->rootdir(), home.path());

    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 0); // "Load and set as default"
    prompter.expect(Prompt::Kind::Chooser, "Choose a default directory to load when starting", chosen);
    frame->loading().this_windowOpened();
    settle();
    // Option 0 both loads the picked entry and stores it as the start folder.
    EXPECT_EQ(StartDir::startUpDir(), root);
    EXPECT_EQ(prompter.pending(), 0);

    // Set, but deleted since: it counts as not set.
    QDir(root).removeRecursively();
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2);
    frame->loading().this_windowOpened();
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(MainWindow, TableFiltersMenuAddsSwitchesRemovesAndPersists)
{
    frame->loadDir(library(), true);
    settle();
    using P = TableFileNameFilter::Position;
    QString preset;
    // This replaces the filter dialog. The lambda records the text the dialog would have been
    // preset with and returns a fixed filter. Here the first false means exclude and the last
    // false means ignore case, as the menu text shows.
    frame->filters().filterDialog = [&](const QString& text) {
        preset = text;
        return std::optional<TableFileNameFilter>(TableFileNameFilter("jpg", false, P::ENDS_WITH, false));
    };
    frame->filters().jmiAddTableFilter_actionPerformed();
    settle();
    EXPECT_EQ(preset, "a.png") << "preset from the selected row";
    ASSERT_EQ(frame->filters().filterItems().size(), 1);
    QAction* item = frame->filters().filterItems()[0];
    EXPECT_EQ(item->text(), "Exclude ending with \"jpg\" [ignore case]");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(item->font().bold());
    EXPECT_EQ(item->font().pointSize(), 14);
    EXPECT_TRUE(frame->filters().anyFilterChecked());
    // Excluding names that end in "jpg", ignoring case, drops b.jpg. PHOTO.JPEG stays because it
    // ends in "JPEG".
    EXPECT_EQ(names(frame->catalogue().getFileList()), (QStringList{"a.png", "PHOTO.JPEG"}));

    // Adding the same filter a second time is refused with this message, and the menu stays at one
    // item.
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("Table already has this filter on it"));
    frame->filters().jmiAddTableFilter_actionPerformed();
    EXPECT_EQ(frame->filters().filterItems().size(), 1);
    EXPECT_EQ(prompter.pending(), 0);

    item->setChecked(false);
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);
    EXPECT_FALSE(frame->filters().anyFilterChecked());
    item->setChecked(true);
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 2);

    frame->reload(); // every load switches the filters off
    settle();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);

    // A restart restores the filter, switched off.
    frame.reset();
    // The old frame is destroyed first, so the new frame reads the filters the old one saved.
    frame = std::make_unique<ZentrovaFrame>(std::nullopt, &prompter, 0);
    ASSERT_EQ(frame->filters().filterItems().size(), 1);
    EXPECT_FALSE(frame->filters().filterItems()[0]->isChecked());
    // The only filter is unchecked at this point, and removeFilters(false) removes it.
    frame->filters().removeFilters(false);
    settle();
    EXPECT_TRUE(frame->filters().filterItems().isEmpty());
    QStringList texts;
    for (QAction* a : frame->menus().jmTableFilters->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    // No "-" entries are expected, so no separator remains once the last filter item is gone.
    EXPECT_EQ(texts, (QStringList{"Add Table Filter", "Remove Selected Filters", "Remove Uselected Filters"}));
    frame->filters().jmiAddTableFilter_actionPerformed(); // no rows: nothing
    EXPECT_TRUE(frame->filters().filterItems().isEmpty());
}

TEST_F(MainWindow, RotateCommandsTurnTheSelectionAndReloadSelectingIt)
{
    frame->loadDir(library(), true);
    settle();
    const QString b = frame->catalogue().getFileList()[1];
    frame->views().fileTable->setSelectedFile(b);
    // b.jpg is 40 x 30 on disk, so a quarter turn makes it 30 x 40. The half turn that follows
    // leaves it 30 x 40.
    frame->menus().rotate[0]->trigger(); // 90 degrees clockwise
    settle();
    EXPECT_EQ(QImageReader(b).size(), QSize(30, 40));
    // The rotation reloads the catalogue and selects the rotated file again.
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), QStringList{b});
    frame->menus().popupRotate[2]->trigger(); // 180 degrees, from the popup
    settle();
    EXPECT_EQ(QImageReader(b).size(), QSize(30, 40));

    frame->views().fileTable->clearSelection();
    // With nothing selected, the rotate command shows this message and does nothing else.
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    frame->menus().rotate[1]->trigger();
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(MainWindow, BatchAndPrintItemsTakeTheShownViewsSelection)
{
    frame->loadDir(library(), true);
    settle();
    const QString b = frame->catalogue().getFileList()[1];
    frame->views().fileTable->setSelectedFile(b);
    // Marking one file for print reports the count and adds its path to the print list.
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("1 files added to print list"));
    frame->menus().jpmiMarkForPrint->trigger();
    EXPECT_EQ(frame->batches().batches().printList, QStringList{b});
    // Each print command first asks for a paper size. Answering CLOSED ends the command there, and
    // a pending count of 0 after each trigger shows the question was asked once.
    for (QAction* item : {frame->menus().jmiPrintBatch, frame->menus().jmiViewPrintBatch, frame->menus().jmiPrintSelectedFiles,
                          frame->menus().jpmiPrintSelected, frame->menus().jmiPrintPreviewSelected}) {
        SCOPED_TRACE(item->text().toStdString());
        prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", Prompter::CLOSED);
        item->trigger();
        EXPECT_EQ(prompter.pending(), 0);
    }
    frame->menus().jmiClearPrintBatch->trigger();
    EXPECT_TRUE(frame->batches().batches().printList.isEmpty());
}

TEST_F(MainWindow, EscapeAndCtrlRWorkWhereverTheFocusIs)
{
    frame->loadDir(library(), true);
    settle();
    // Showing the frame for the first time raises the load question, so it is scripted and
    // answered with "ignore".
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2); // the first show asks
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    int exits = 0;
    // Escape calls this hook instead of quitting, so exits can be counted.
    frame->exitSystem = [&] { ++exits; };
    struct Loads : FileTableModelLoadListener {
        int count = 0;
        void tableLoaded(const TableLoadEvent&) override { ++count; }
    } loads;
    frame->catalogue().addFileTableModelLoadListener(&loads);
    // The focus is placed in turn on the table, the Date View tree and the image pane. Tab stays 0
    // except for the tree, which needs tab 2 to be visible.
    QWidget* places[] = {frame->views().fileTable, frame->views().dateTree, frame->views().slidePane};
    int tab = 0;
    for (QWidget* w : places) {
        frame->views().jtpFileViews->setCurrentIndex(w == frame->views().dateTree ? 2 : tab);
        // StrongFocus lets setFocus take effect on widgets that might not accept focus by default.
        w->setFocusPolicy(Qt::StrongFocus);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier);
        settle();
        QTest::keyClick(w, Qt::Key_Escape);
    }
    // Each of the three places handled both keys: one exit from Escape and one completed load from
    // Ctrl+R.
    EXPECT_EQ(exits, 3);
    EXPECT_EQ(loads.count, 3);
    frame->catalogue().removeFileTableModelLoadListener(&loads);
}

TEST_F(MainWindow, TenSecondReloadsAlsoPickTheOneSecondDelayAndLoadsShowProgress)
{
    frame->menus().reloadIntervals[3]->trigger(); // "5 minutes"
    // Index 3 is 5 minutes, which is 5 x 60 x 1000 = 300000 ms.
    EXPECT_EQ(frame->autoReloadInterval(), 300000);
    frame->menus().reloadIntervals[0]->trigger(); // "10 seconds"
    EXPECT_EQ(frame->autoReloadInterval(), 10000);
    // Choosing the 10-second reload interval also switches the slide delay to its first entry, 1
    // second.
    EXPECT_TRUE(frame->menus().slideDelays[0]->isChecked());
    EXPECT_EQ(frame->menus().slideDelays[0]->text(), "1 second");

    frame->loadDir(library(), true);
    settle();
    // The load progress window is 400 x 20 and hides itself when its bar reaches the end.
    EXPECT_EQ(frame->loadProgress()->size(), QSize(400, 20));
    EXPECT_FALSE(frame->loadProgress()->isVisible()) << "hidden once the bar reached its end";
    QDir().mkpath(home.path() + "/empty");
    frame->loadDir(home.path() + "/empty", true);
    settle();
    EXPECT_FALSE(frame->loadProgress()->isVisible()) << "an empty load closes it too";
}

TEST_F(MainWindow, DefaultStartFolderSelectAndRemove)
{
    const QString root = library();
    PromptAnswer chosen;
    chosen.choice = Prompter::OK;
    chosen.files = {root};
    PromptAnswer no;
    no.choice = Prompter::NO;
    prompter.expect(Prompt::Kind::Chooser, "Choose a default directory to load when starting", chosen);
    // Answering No keeps the chosen folder stored as the start folder but does not load it.
    prompter.expect(Prompt::Kind::Confirm, "Load New Startup Directory?", no, QString("Default Startup directory has been set.\nWould you like to load it now?"));
    frame->menus().jmiSelectStartDir->trigger();
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 0) << "No: stored, not loaded";
    EXPECT_EQ(StartDir::loadStartDir(), root);

    prompter.expect(Prompt::Kind::Notice, "", {}, QString("Default startup directory removed"));
    frame->menus().jmiRemoveStartDir->trigger();
    // Removing the start folder deletes its file and tells the user so.
    EXPECT_FALSE(QFileInfo::exists(AppPaths::STARTDIR_FILE));
    frame->menus().jmiRemoveStartDir->trigger(); // nothing to remove: nothing happens
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(MainWindow, TheReloaderHandsTheShowTheNewestFirstAndReportsPauses)
{
    const QString root = library();
    frame->loadDir(root, true);
    settle();
    // Make the files' ages differ: PHOTO.JPEG newest, a.png oldest.
    const QStringList files = frame->catalogue().getFileList();
    for (int i = 0; i < files.size(); ++i) {
        QFile f(files[i]);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2020, 1, 1 + i), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    SlidePane pane;
    SlideTimer timer(&pane, {});
    // The timer lives on the stack, so the shared_ptr handed to the reloader has a no-op deleter
    // and never deletes it.
    ReloadThread reloader(*frame, frame->reloaderSlot(), [&] { return std::shared_ptr<SlideTimer>(&timer, [](SlideTimer*) {}); });
    // A 200 ms delay makes the first reload happen well within the 5000 ms wait.
    reloader.setDelay(200);
    // Registered with the frame, so the frame's reload-interval menu reaches this reloader.
    frame->setReloader(&reloader);
    reloader.start();
    EXPECT_TRUE(waitUntil([&] { return timer.getFiles().size() >= 3; }, 5000));
    // The show receives the files newest first.
    EXPECT_EQ(names(timer.getFiles()), (QStringList{"PHOTO.JPEG", "b.jpg", "a.png"}));

    prompter.expect(Prompt::Kind::Notice, "", {}, QString("Reloader is paused"));
    // Pausing and resuming each show one notice, in this order.
    reloader.setPaused(true);
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("Reloader restarting"));
    reloader.setPaused(false);
    EXPECT_EQ(prompter.pending(), 0);

    frame->menus().reloadIntervals[1]->trigger(); // "30 seconds" reaches the running reloader
    EXPECT_EQ(reloader.getDelay(), 30000);
    reloader.setDone(true);
    EXPECT_TRUE(reloader.wait(5000));
    // Once its thread has ended, the reloader is no longer registered with the frame.
    EXPECT_EQ(frame->getReloader(), nullptr);
    // Loads the reloader queued must finish before the local pane, timer and reloader are
    // destroyed.
    frame->waitForLoads();
}

TEST_F(MainWindow, HeaderDoubleClicksSortEachColumnUpThenDownAndTheImageSideKeeps400Pixels)
{
    frame->loadDir(library(), true);
    settle();
    QHeaderView* header = frame->views().fileTable->horizontalHeader();
    // Returns the on-disk byte size of the file in a given row, so the sort direction can be
    // checked from the first and last rows.
    auto size = [&](int row) { return QFileInfo(frame->catalogue().getFileList()[row]).size(); };
    // The first double-click on a column sorts it ascending, and the second sorts it descending.
    emit header->sectionDoubleClicked(FileTableModel::SIZE_COLUMN);
    settle();
    EXPECT_EQ(frame->catalogue().lastSortCriterion(), 1);
    EXPECT_FALSE(frame->catalogue().lastSortDescending()) << "ascending first";
    EXPECT_LE(size(0), size(2));
    emit header->sectionDoubleClicked(FileTableModel::SIZE_COLUMN);
    settle();
    EXPECT_TRUE(frame->catalogue().lastSortDescending());
    EXPECT_GE(size(0), size(2));

    frame->resize(700, 500);
    frame->show();
    // Showing the frame raises the first-show load question. It is scripted here, and the 50 ms
    // wait lets it run before the divider is moved.
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2);
    QTest::qWait(50);
    frame->relocateDivider();
    const QList<int> sizes = frame->views().jspMain->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // After relocateDivider, the image side is at least 400 pixels wide, less the splitter handle.
    EXPECT_GE(sizes[1], 400 - frame->views().jspMain->handleWidth());
}

TEST_F(MainWindow, ASortKeepsThePictureShownWithoutDecodingItAgain)
{
    const QString root = library();
    frame->loadDir(root, true);
    settle();
    frame->views().fileTable->setSelectedFile(root + "/b.jpg");
    ASSERT_TRUE(panelShows(root + "/b.jpg", "40 x 30"));
    // The end of the show transition notifies listeners too, so the counter waits until it is
    // over.
    frame->views().slidePane->waitForTransition(); // its end is a change of the pane too
    ShowCounter counter;
    frame->views().slidePane->addChangeListener(&counter);
    // One sort by size and then one by name. Each is settled and followed by the image loader's
    // quiet time, so a late redisplay would still be counted.
    for (int column : {FileTableModel::SIZE_COLUMN, FileTableModel::NAME_COLUMN}) {
        emit frame->views().fileTable->horizontalHeader()->sectionDoubleClicked(column);
        settle();
        QTest::qWait(300); // the image loader's quiet time
    }
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), QStringList{root + "/b.jpg"});
    EXPECT_EQ(frame->views().slidePane->getFile(), root + "/b.jpg");
    EXPECT_EQ(frame->views().sizeLabel->text(), "40 x 30");
    EXPECT_EQ(counter.shown.load(), 0) << "neither cleared nor decoded again";
    frame->views().slidePane->removeChangeListener(&counter);
}

TEST_F(MainWindow, FilterItemsAndTheMenuTitleAreColouredByTheirState)
{
    frame->loadDir(library(), true);
    settle();
    frame->filters().filterDialog = [](const QString&) {
        return std::optional<TableFileNameFilter>(TableFileNameFilter("a", true, TableFileNameFilter::Position::CONTAINS, true));
    };
    frame->filters().jmiAddTableFilter_actionPerformed();
    // Counts the pixels inside a rectangle that pass a colour test, reading every row and column
    // inclusively.
    auto countColour = [](const QImage& image, const QRect& area, auto test) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    // Loose thresholds accept red and dark blue, which may be drawn anti-aliased, without matching
    // the black or grey of other text.
    auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
    auto darkBlue = [](const QColor& c) { return c.blue() > 120 && c.red() < 60 && c.green() < 60; };
    QMenuBar* bar = frame->menuBar();
    // The menu bar is made at least 600 pixels wide so the Table Filters title is laid out with a
    // usable geometry.
    bar->resize(bar->sizeHint().expandedTo(QSize(600, 0)));
    const QRect title = bar->actionGeometry(frame->menus().jmTableFilters->menuAction());
    // grab() renders the widget into an image even though the window is not shown.
    EXPECT_GT(countColour(bar->grab().toImage(), title, red), 0) << "red while a filter is on";
    QMenu* menu = frame->menus().jmTableFilters;
    menu->resize(menu->sizeHint());
    const QRect itemArea = menu->actionGeometry(frame->filters().filterItems()[0]);
    EXPECT_GT(countColour(menu->grab().toImage(), itemArea, darkBlue), 0) << "dark blue while checked";

    frame->filters().filterItems()[0]->setChecked(false);
    settle();
    EXPECT_EQ(countColour(bar->grab().toImage(), title, red), 0) << "black again";
    EXPECT_EQ(countColour(menu->grab().toImage(), itemArea, darkBlue), 0) << "grey when unchecked";
}

TEST_F(MainWindow, ThePanelShowsWhatTheSelectionSaysAfterRotationReloadAndEmptyLoads)
{
    const QString root = library();
    frame->loadDir(root, true);
    settle();
    const QString b = frame->catalogue().getFileList()[1];
    frame->views().fileTable->setSelectedFile(b);
    ASSERT_TRUE(panelShows(b, "40 x 30"));
    frame->menus().rotate[0]->trigger(); // 90 degrees clockwise: reloaded, b selected again
    settle();
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), QStringList{b});
    // The panel shows the rotated 30 x 40 picture, not the first row that a reload would otherwise
    // show.
    EXPECT_TRUE(panelShows(b, "30 x 40")) << "the rotated picture, not row 0's";

    frame->reload(); // Ctrl+R keeps the selection, and the panel keeps following it
    settle();
    EXPECT_EQ(frame->views().fileTable->getSelectedFiles(), QStringList{b});
    EXPECT_TRUE(panelShows(b, "30 x 40"));

    // A load while the Date View shows leaves nothing selected there: nothing is shown.
    frame->views().jtpFileViews->setCurrentIndex(2);
    // Selecting in the Date View shows that file. The next load leaves the tree with no selection,
    // so the panel must empty.
    frame->views().dateTree->setSelectedFiles({b});
    ASSERT_TRUE(panelShows(b, "30 x 40"));
    frame->loadDir(root, true);
    settle();
    // The pane's file is tested for emptiness with the not operator, together with an empty size
    // label.
    EXPECT_TRUE(waitUntil([&] { return !frame->views().slidePane->getFile() && frame->views().sizeLabel->text().isEmpty(); }));

    frame->views().jtpFileViews->setCurrentIndex(0);
    frame->views().fileTable->setSelectedFile(b);
    ASSERT_TRUE(panelShows(b, "30 x 40"));
    QDir().mkpath(home.path() + "/empty");
    frame->loadDir(home.path() + "/empty", true); // an empty load empties the panel too
    settle();
    EXPECT_TRUE(waitUntil([&] { return !frame->views().slidePane->getFile() && frame->views().dateLabel->text().isEmpty(); }));
}

TEST_F(MainWindow, CatalogueCommandsWaitBehindALoadSoNoPictureIsSetAside)
{
    // Pictures without a date are stamped by whichever thread builds the date tree; switching a filter
    // during a load must not build it a second time at once.
    for (int i = 0; i < 120; ++i)
        writeImage(home.path() + QString("/many/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), gradientImage({8, 8}));
    frame->loadDir(home.path() + "/many", true);
    settle();
    frame->filters().filterDialog = [](const QString&) {
        // This includes names that begin with "p0", matching case. That keeps p000 to p099, which
        // is 100 of the 120 pictures.
        return std::optional<TableFileNameFilter>(TableFileNameFilter("p0", true, TableFileNameFilter::Position::BEGINS_WITH, true));
    };
    // Two threads inside a catalogue change at once would be two date tree builds at once.
    struct Overlap : FileTableModelListener {
        std::atomic<int> inside{0};
        std::atomic<bool> seen{false};
        void tableChanged(FileTableModel*) override
        {
            // A count above 1 means a second thread entered while the first was still inside. The
            // 2 ms sleep widens that window so an overlap would be caught.
            if (++inside > 1)
                seen = true;
            QThread::msleep(2);
            --inside;
        }
    } overlap;
    frame->catalogue().addTableModelListener(&overlap);
    frame->filters().jmiAddTableFilter_actionPerformed();
    for (int round = 0; round < 4; ++round) {
        // Every picture loses its date again, so each build stamps them all. (Not while the window still
        // reads the selected one: a picture changed under a stamp is set aside, as it should be.)
        QTest::qWait(300);
        settle();
        for (const QFileInfo& f : QDir(home.path() + "/many").entryInfoList({"*.jpg"}))
            writeImage(f.absoluteFilePath(), gradientImage({8, 8}));
        frame->reload();
        // The filter is switched on in rounds 0 and 2 and off in rounds 1 and 3. The reload and
        // the sort are queued together with it, so all three change the catalogue behind the
        // running load.
        frame->filters().filterItems()[0]->setChecked(round % 2 == 0);
        emit frame->views().fileTable->horizontalHeader()->sectionDoubleClicked(FileTableModel::NAME_COLUMN);
        settle();
    }
    frame->catalogue().removeTableModelListener(&overlap);
    EXPECT_FALSE(overlap.seen.load());
    // No picture was set aside or left half-written, and all 120 remain.
    EXPECT_EQ(QDir(home.path() + "/many").entryList({"*.errored", "*.tmp"}), QStringList());
    EXPECT_EQ(QDir(home.path() + "/many").entryList({"*.jpg"}).size(), 120);
}

TEST_F(MainWindow, FilterNamesShowTheirAmpersandAndDeleteWithoutSelectionSaysSo)
{
    frame->loadDir(library(), true);
    settle();
    frame->filters().filterDialog = [](const QString&) {
        // A filter whose text contains an ampersand. No loaded name contains "a&b", so including
        // only matching names leaves 0 rows.
        return std::optional<TableFileNameFilter>(TableFileNameFilter("a&b", true, TableFileNameFilter::Position::CONTAINS, true));
    };
    frame->filters().jmiAddTableFilter_actionPerformed();
    settle();
    ASSERT_EQ(frame->filters().filterItems().size(), 1);
    QAction* item = frame->filters().filterItems()[0];
    EXPECT_EQ(item->text(), "Include containing \"a&&b\" [match case]") << "a menu shows && as one &";
    EXPECT_EQ(frame->catalogue().getRowCount(), 0);
    item->setChecked(false); // found by its description, not by the doubled text
    settle();
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);

    frame->views().fileTable->clearSelection();
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    // Deleting with nothing selected shows the message and removes nothing, so the row count stays
    // 3.
    frame->menus().jpmiDeleteSelected->trigger();
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);
}

TEST_F(MainWindow, APlainReloadShowsItsProgressAndStaysBusyUntilItEnds)
{
    frame->loadDir(library(), true);
    settle();
    ASSERT_FALSE(frame->loadProgress()->isVisible());
    // Counts the Show events of the progress window without stopping them, because the filter
    // returns false.
    struct Shows : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Show;
            return false;
        }
    } shows;
    frame->loadProgress()->installEventFilter(&shows);
    frame->reload();
    // The wait cursor is set as soon as reload() returns, before the reload has run.
    EXPECT_EQ(frame->cursor().shape(), Qt::WaitCursor);
    settle();
    EXPECT_EQ(shows.count, 1);
    EXPECT_TRUE(waitUntil([&] { return frame->cursor().shape() != Qt::WaitCursor; }));
    EXPECT_FALSE(frame->loadProgress()->isVisible());
}

TEST_F(MainWindow, PicturesWhoseNamesAreNotTextAreReportedOnceAfterTheLoad)
{
    const QString root = library();
    // Creates two empty files whose names hold raw bytes that are not valid text. The root is
    // encoded the same way the file system sees it.
    for (const char* bad : {"/caf\xe9.jpg", "/f\xfc.png"}) {
        FILE* f = std::fopen((QFile::encodeName(root) + bad).constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // A single message counts both bad files and names the folder holding the first one.
    prompter.expect(Prompt::Kind::Message, "Message", {},
                    QString("2 picture(s) could not be loaded because their names are not valid text.\nThe first is in:\n") + QFileInfo(root).absoluteFilePath());
    frame->loadDir(root, true);
    settle();
    EXPECT_TRUE(waitUntil([&] { return prompter.pending() == 0; }));
    // The three valid pictures still load.
    EXPECT_EQ(frame->catalogue().getRowCount(), 3);
    std::error_code ignored;
    // The files are removed by raw byte path. The error_code overload keeps a failure from
    // throwing.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(root).toStdString()), ignored);
}
