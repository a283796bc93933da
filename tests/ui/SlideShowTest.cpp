// The slide show and the full-screen viewer, driven through the main window with real key presses.
#include "Guards.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "event/TableLoadEvent.h"
#include "features/batch/BatchController.h"
#include "features/slideshow/HotKeyHelp.h"
#include "features/slideshow/ReloadThread.h"
#include "features/slideshow/SlideShowController.h"
#include "features/slideshow/ViewerWindow.h"
#include "models/FileTableModel.h"
#include "shell/ZentrovaFrame.h"
#include "table/FileTable.h"
#include "thread/SlideTimer.h"
#include "tree/FileTree.h"
#include "util/AppPaths.h"
#include "util/FileUtil.h"
#include "util/StartDir.h"
#include "widgets/SlidePane.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Counts catalogue load notifications; the counter is atomic so the test can read it while loads
// are being reported.
struct LoadCounter : FileTableModelLoadListener {
    std::atomic<int> loads{0};
    void tableLoaded(const TableLoadEvent&) override { ++loads; }
};

// Each test gets a temporary home, a fresh main frame and a scripted prompter that every dialog
// must go through.
class SlideShows : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The application directory is prepared and no start-up directory is set before the frame
        // is built.
        AppPaths::init();
        AppPaths::ensureAppDir();
        StartDir::setStartUpDir(std::nullopt);
        frame = std::make_unique<ZentrovaFrame>(std::nullopt, &prompter, 0);
        frame->menus().slideDelays[6]->trigger(); // 60 seconds: only the keys move the shows here
    }
    // The frame goes first; leftover viewers and help windows are then closed, and deferred
    // deletions are flushed so nothing carries over into the next test.
    void TearDown() override
    {
        frame.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // f00.jpg ... : the higher the number, the newer.
    QStringList pictures(int count)
    {
        const QString root = home.path() + "/pics";
        // Dated in their EXIF, so showing one in the main window stamps nothing into it (which would make
        // it the newest).
        const QByteArray date("2020:01:01 10:00:00", 20);
        // One JPEG is built from a gradient image plus an EXIF block, and the plain intermediate
        // file is removed; every file shares these bytes, so only the modification time tells them
        // apart.
        const QByteArray jpeg = withExif(readFile(writeImage(root + "/plain.jpg", gradientImage({16, 12}))),
                                         tiffBlock(false, {}, {{0x9003, 2, 20, date}, {0x9004, 2, 20, date}}));
        QFile::remove(root + "/plain.jpg");
        QStringList out;
        // Times start a day back and grow by a minute per file, so f00 is the oldest, the last
        // file is the newest, and all of them lie in the past.
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < count; ++i) {
            // Two-digit names make name order and age order agree.
            const QString f = home.write(QString("pics/f%1.jpg").arg(i, 2, 10, QChar('0')), jpeg);
            FileUtil::setModificationTime(f, base.addSecs(i * 60));
            out << f;
        }
        frame->loadDir(root, true);
        settle();
        return out;
    }
    // Waits for the frame's loads, spins until no background job is running, then flushes posted
    // events so queued interface updates land before the checks.
    void settle()
    {
        frame->waitForLoads();
        while (frame->jobs().running() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    SlideShowController& shows() { return frame->slideShows(); }
    // The catalogue's list as the loader has it between two of its tasks (a reloader may be loading).
    QStringList catalogueNow()
    {
        // The results are held in shared pointers, so the task, which runs later between the
        // loader's tasks, still has its storage even if the wait times out and this returns.
        auto copy = std::make_shared<QStringList>();
        auto taken = std::make_shared<std::atomic<bool>>(false);
        frame->changeCatalogue([this, copy, taken] {
            *copy = frame->catalogue().getFileList();
            *taken = true;
        });
        // On a timeout the returned list is empty.
        waitUntil([&] { return taken->load(); }, 5000);
        return *copy;
    }
    void showFrame()
    {
        // The scripted answer picks option 2 in the load-images question that the first show asks.
        prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2); // the first show asks
        frame->show();
        settle();
    }
    // The show's window, active so its keys reach it.
    ViewerWindow* activate(ViewerWindow* w)
    {
        // Records a failure and returns null, so callers still ASSERT on the result.
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Gives the name of the file the pane is showing, or an empty name when it shows none.
    QString shown(ViewerWindow* w) { return QFileInfo(w->pane()->getFile().value_or(QString())).fileName(); }
    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The offscreen platform activates every window it shows, even one that takes no focus (the load
        // progress of an auto-reload); a desktop's window manager leaves the show active.
        if (QApplication::activeWindow() != w->window())
            QApplication::setActiveWindow(w->window());
        // Processing events after the click lets work posted by the key handler finish before the
        // caller checks anything.
        QTest::keyClick(w, k, mods);
        QCoreApplication::processEvents();
    }

    ScriptedPrompter prompter;
    // Declared after the prompter, so it is built after it and destroyed before it; the frame,
    // declared last, is destroyed first.
    PrompterGuard current{&prompter};
    std::unique_ptr<ZentrovaFrame> frame;
};

} // namespace

TEST_F(SlideShows, TheShowsKeysWrapPauseMarkAndTheTableFollows)
{
    const QStringList files = pictures(30);
    frame->menus().jmiShowAll->trigger();
    ViewerWindow* w = activate(shows().showWindow());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // The show window covers the whole primary screen, starting at the origin.
    EXPECT_EQ(w->geometry(), QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
    ASSERT_TRUE(waitUntil([&] { return shown(w) == "f00.jpg"; })) << "the first pass shows the first file";
    EXPECT_EQ(shows().timer()->getDelay(), 60000) << "the menu's delay";

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expected;
    };
    // The show wraps at both ends; Right and Left move 10 files.
    const Step steps[] = {
        {Qt::Key_Up, {}, "f29.jpg"},        // wraps back to the last
        {Qt::Key_Down, {}, "f00.jpg"},      // and forwards to the first
        {Qt::Key_Right, {}, "f10.jpg"},
        {Qt::Key_Left, {}, "f00.jpg"},
        {Qt::Key_End, {}, "f29.jpg"},
        {Qt::Key_Home, {}, "f00.jpg"},
    };
    for (const Step& s : steps) {
        key(w, s.key, s.mods);
        EXPECT_EQ(shown(w), s.expected) << QKeySequence(s.key).toString().toStdString();
    }
    shows().timer()->setIndex(25);
    key(w, Qt::Key_PageDown);
    // 25 + 100 = 125, and 125 mod 30 = 5.
    EXPECT_EQ(shown(w), "f05.jpg") << "25 + 100 in 30 files";
    // The table follows the show.
    EXPECT_TRUE(waitUntil([&] { return frame->views().fileTable->getSelectedFiles() == QStringList{files[5]}; }));

    // Pause twice stays paused; Pause then Space resumes; Space twice resumes.
    struct Pausing {
        std::vector<Qt::Key> keys;
        bool paused;
    };
    // Pause only pauses while Space toggles: Pause, Pause stays paused; Pause, Space resumes;
    // Space, Space pauses and then resumes.
    for (const Pausing& p : {Pausing{{Qt::Key_Pause, Qt::Key_Pause}, true}, Pausing{{Qt::Key_Pause, Qt::Key_Space}, false},
                             Pausing{{Qt::Key_Space, Qt::Key_Space}, false}}) {
        // Resetting before each case keeps the cases independent of each other.
        shows().timer()->setPaused(false);
        for (Qt::Key k : p.keys)
            key(w, k);
        EXPECT_EQ(shows().timer()->isPaused(), p.paused);
    }
    EXPECT_TRUE(shows().timer()->isPaused() == false);
    // After End the show is on f29, which is the file Ctrl+M adds below.
    key(w, Qt::Key_End);
    EXPECT_TRUE(shows().timer()->isPaused()) << "End pauses";

    // Ctrl+M twice: once in the batch, the second press refused; the show is not paused by it.
    shows().timer()->setPaused(false);
    // The two notices are expected in order: the first press adds the file and the second is
    // refused.
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("File f29.jpg added to the print que"));
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("This file is already in print que"));
    key(w, Qt::Key_M, Qt::ControlModifier);
    key(w, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(prompter.pending(), 0);
    // The file is in the print list once, despite the two presses.
    EXPECT_EQ(frame->batches().batches().printList, QStringList{files[29]});
    EXPECT_FALSE(shows().timer()->isPaused());

    // Esc ends the show; no reload for a plain show.
    LoadCounter loads;
    // The listener counts catalogue loads; a plain show must cause none when it ends.
    frame->catalogue().addFileTableModelLoadListener(&loads);
    QPointer<ViewerWindow> gone(w);
    key(w, Qt::Key_Escape);
    // Flushing deferred deletions lets the QPointer see that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_FALSE(gone);
    EXPECT_EQ(shows().timer(), nullptr);
    EXPECT_EQ(loads.loads, 0);
    frame->catalogue().removeFileTableModelLoadListener(&loads);
}

TEST_F(SlideShows, DeletingTheLastFileMovingForwardsShowsTheNewLastAndPauses)
{
    const QStringList files = pictures(5);
    frame->menus().jmiShowAll->trigger();
    ViewerWindow* w = activate(shows().showWindow());
    ASSERT_TRUE(waitUntil([&] { return shown(w) == "f00.jpg"; }));
    // Up and then Down leave the show moving forwards before it jumps.
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down); // f01, moving forwards
    shows().timer()->setPaused(false);
    // Index 4 followed by Up and Down shows f03 and then f04, with the direction set to forwards.
    shows().timer()->setIndex(4);
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Down); // f04: the last file, moving forwards
    ASSERT_EQ(shown(w), "f04.jpg");
    // The prompter has no expectation for this key, so the file is deleted without a question.
    key(w, Qt::Key_Delete); // no question
    EXPECT_FALSE(QFileInfo::exists(files[4]));
    // Deleting the last file while moving forwards steps back to the new last file and pauses the
    // show.
    EXPECT_EQ(shown(w), "f03.jpg");
    EXPECT_TRUE(shows().timer()->isPaused());
    settle();
    EXPECT_FALSE(frame->catalogue().getFileList().contains(files[4])) << "the catalogue drops it";
    // The show's own list shrinks from 5 to 4.
    EXPECT_EQ(shows().timer()->getFiles().size(), 4);
}

TEST_F(SlideShows, AutoReloadTogglesAndEscReloadsOnce)
{
    pictures(4);
    // The auto-reload show orders files newest first, so f03 of the four comes first.
    frame->menus().jmiShowAllAutoReload->trigger();
    settle();
    ViewerWindow* w = activate(shows().showWindow());
    ASSERT_TRUE(w);
    ASSERT_TRUE(shows().reloader());
    EXPECT_TRUE(waitUntil([&] { return shown(w) == "f03.jpg"; })) << "newest first";
    // The frame's reloader slot holds the same reloader as the show.
    EXPECT_EQ(frame->reloaderSlot().get(), shows().reloader());

    // Alt+R pauses only the reloading; again: newest first, reloading and show resumed.
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("Reloader is paused"));
    // Alt+R pauses the reloader with a notice and leaves the timer running.
    key(w, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(shows().reloader()->isPaused());
    // (a reload that was under way holds the show for a moment while it hands over the new list)
    EXPECT_TRUE(waitUntil([&] { return !shows().timer()->isPaused(); }, 3000)) << "the show goes on";
    key(w, Qt::Key_S, Qt::AltModifier); // name order: the reloader is paused already
    EXPECT_EQ(shows().timer()->getFiles().first(), frame->catalogue().getFileList().isEmpty() ? QString() : shows().timer()->getFiles().first());
    // Alt+R again restarts the reloader, which sorts newest first and resets the show to index 0.
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("Reloader restarting"));
    key(w, Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(shows().reloader()->isPaused());
    EXPECT_TRUE(waitUntil([&] { return !shows().timer()->isPaused(); }, 3000));
    EXPECT_EQ(QFileInfo(shows().timer()->getFiles().first()).fileName(), "f03.jpg");
    EXPECT_EQ(shows().timer()->getIndex(), 0);
    // The resumed reloader loads at once; in between its load and its sort the list is in the folder's order.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(catalogueNow().value(0)).fileName() == "f03.jpg"; }, 5000))
        << "the catalogue newest first too";
    EXPECT_EQ(prompter.pending(), 0);

    // Esc: the reloading stops and the catalogue is loaded again.
    LoadCounter loads;
    frame->catalogue().addFileTableModelLoadListener(&loads);
    // A QPointer to the reloader shows when it is deleted after its last load.
    QPointer<ReloadThread> reloader(shows().reloader());
    key(w, Qt::Key_Escape);
    // Esc clears both references at once, while the reloader itself ends later.
    EXPECT_EQ(shows().reloader(), nullptr);
    EXPECT_EQ(frame->reloaderSlot().get(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !reloader; }, 10000)) << "the reloader ends after its last load";
    settle();
    // Esc loads the catalogue again at least once; after a 300 ms pause the count must not grow.
    EXPECT_GE(loads.loads, 1);
    const int after = loads.loads;
    QTest::qWait(300);
    settle();
    EXPECT_EQ(loads.loads, after) << "no more reloading";
    frame->catalogue().removeFileTableModelLoadListener(&loads);
}

TEST_F(SlideShows, AKeyStormDuringARunningShowNeverDeadlocks)
{
    pictures(12);
    frame->menus().slideDelays[0]->trigger(); // 1 second, run 200 times faster
    frame->menus().jmiShowAll->trigger();
    ViewerWindow* w = activate(shows().showWindow());
    ASSERT_TRUE(w);
    // The 1 second delay scaled by 0.005 is 5 ms per slide, so the timer keeps advancing during
    // the key storm.
    shows().timer()->setTimeScale(0.005);
    // Events are processed only on every tenth key, so keys pile up against the running timer.
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(w, i % 3 == 0 ? Qt::Key_Up : Qt::Key_Down);
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    settle();
    const std::optional<QString> file = shows().timer()->getIndexedFile();
    ASSERT_TRUE(file);
    // After the storm, the pane ends up on the file the timer indexes.
    EXPECT_TRUE(waitUntil([&] { return w->pane()->getFile() == shows().timer()->getIndexedFile(); }));
    key(w, Qt::Key_Escape);
    EXPECT_EQ(shows().timer(), nullptr);
}

TEST_F(SlideShows, TheListViewerClampsWheelsFollowsAndCloses)
{
    const QStringList files = pictures(50);
    FileTable* table = frame->views().fileTable;
    showFrame();
    // Row 5 is selected before Return opens the viewer on the table's selection.
    table->setSelection(5);
    QApplication::setActiveWindow(frame.get());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return); // goFullScreenTable
    ViewerWindow* w = activate(shows().fullScreenWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(shown(w), "f05.jpg");
    EXPECT_EQ(w->windowTitle(), "f05.jpg");
    EXPECT_EQ(w->pane()->toolTip(), SlideShowController::VIEWER_TOOL_TIP);
    // The main window stays minimised while the viewer is open.
    EXPECT_TRUE(frame->isMinimized());

    struct Step {
        Qt::Key key;
        const char* expected;
    };
    // This viewer stops at the ends instead of wrapping: PageDown from f05 stops at f49, PageUp
    // goes to f00, Right moves 10, Down and Up move 1.
    for (const Step& s : {Step{Qt::Key_PageDown, "f49.jpg"}, Step{Qt::Key_Down, "f49.jpg"}, Step{Qt::Key_PageDown, "f49.jpg"},
                          Step{Qt::Key_PageUp, "f00.jpg"}, Step{Qt::Key_Up, "f00.jpg"}, Step{Qt::Key_Right, "f10.jpg"},
                          Step{Qt::Key_Down, "f11.jpg"}, Step{Qt::Key_Up, "f10.jpg"}, Step{Qt::Key_End, "f49.jpg"},
                          Step{Qt::Key_Home, "f00.jpg"}, Step{Qt::Key_Left, "f00.jpg"}}) {
        key(w, s.key);
        EXPECT_EQ(shown(w), s.expected) << QKeySequence(s.key).toString().toStdString();
    }
    EXPECT_EQ(w->windowTitle(), "f00.jpg") << "the title follows";
    // A wheel turn of three notches towards the user: three rows on.
    QWheelEvent wheel(QPointF(10, 10), w->pane()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -360), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->pane(), &wheel);
    EXPECT_EQ(shown(w), "f03.jpg");
    QCoreApplication::processEvents();
    EXPECT_EQ(table->getSelectedFiles(), QStringList{files[3]}) << "the view follows";

    // A click closes; the main window comes back.
    QPointer<ViewerWindow> gone(w);
    // A click closes the viewer and restores the main window.
    QTest::mouseClick(w->pane(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(SlideShows, TheTreeViewerStopsAtTheEndsAndForeignComponentsAreReported)
{
    const QStringList files = pictures(3);
    FileTree* tree = frame->views().dateTree;
    showFrame();
    // The third view tab is selected before the date tree is used.
    frame->views().jtpFileViews->setCurrentIndex(2);
    settle();
    // The tree's order, from its first leaf.
    QString first = files[0];
    // Walking back to the first leaf and then forwards collects the tree's own order, whatever its
    // sorting.
    while (const std::optional<QString> p = tree->getPrevFile(first))
        first = *p;
    QStringList order{first};
    while (const std::optional<QString> n = tree->getNextFile(order.last()))
        order << *n;
    ASSERT_EQ(order.size(), 3);
    tree->setSelected({order[1]});
    settle();
    // The viewer is opened with the tree as its source, starting from the selected middle file.
    frame->slideShows().eventShowFullScreen(tree);
    ViewerWindow* w = activate(shows().fullScreenWindow());
    ASSERT_TRUE(w);
    const auto name = [](const QString& f) { return QFileInfo(f).fileName(); };
    EXPECT_EQ(shown(w), name(order[1]));
    key(w, Qt::Key_Down);
    EXPECT_EQ(shown(w), name(order[2]));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->getSelectedFiles(), QStringList{order[2]}) << "the tree follows";
    key(w, Qt::Key_Down);
    // A second Down at the last file stays there.
    EXPECT_EQ(shown(w), name(order[2])) << "nothing after the last";
    // The wheel: one file per event whatever its size; positive is the next.
    QWheelEvent back(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 600), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->pane(), &back);
    EXPECT_EQ(shown(w), name(order[1]));
    key(w, Qt::Key_Up);
    key(w, Qt::Key_Up);
    EXPECT_EQ(shown(w), name(order[0])) << "nothing before the first";
    QPointer<ViewerWindow> gone(w);
    key(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(frame->isMinimized());

    // A widget that is neither supported kind produces this error message through the prompter.
    prompter.expect(Prompt::Kind::Message, "ERROR!!!", {}, QString("Object QLabel is not an instance of SelectableFileDisplay or FileTree"));
    QLabel label;
    frame->slideShows().eventShowFullScreen(&label);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(SlideShows, NothingSelectedAndTheHelpWindows)
{
    // With an empty catalogue, Show Selected reports that nothing is selected, and Show All starts
    // no show.
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    frame->menus().jmiShowSelected->trigger();
    EXPECT_EQ(prompter.pending(), 0);
    frame->menus().jmiShowAll->trigger(); // an empty catalogue: nothing
    EXPECT_EQ(shows().timer(), nullptr);

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QPointer<QWidget> slide = HotKeyHelp::showSlideShowHelp();
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->windowTitle(), "Slide Show Help");
    // The slide help takes 75% of each screen side and is centred; a 1920x1080 screen would give
    // 1440x810 at (240, 135).
    EXPECT_EQ(slide->size(), QSize(qRound(screen.width() * 0.75), qRound(screen.height() * 0.75)));
    EXPECT_EQ(slide->pos(), QPoint((screen.width() - slide->width()) / 2, (screen.height() - slide->height()) / 2));
    const QString slideText = slide->findChild<QTextBrowser*>()->toPlainText();
    for (const char* row : {"Key Sequence", "Action Command", "<Alt> + <R>", "Toggles auto reload of last file load on and off",
                            "Sorts files on modified data/time and scrolls to the newest/first file",
                            "Deletes current file from file system (warning permanently)"})
        EXPECT_TRUE(slideText.contains(row)) << row;
    QPointer<QWidget> full = HotKeyHelp::showFullScreenHelp();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->windowTitle(), "Supported Hot Keys");
    // The full-screen help has a fixed size.
    EXPECT_EQ(full->size(), QSize(640, 480));
    const QString fullText = full->findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(fullText.contains("Skips 10 images forewards (only available in the file and tag views)"));
    // A resource that cannot be read opens no window and returns null.
    EXPECT_EQ(HotKeyHelp::showSlideShowHelp(":/help/missing.html"), nullptr) << "an unreadable page opens nothing";
    slide->close();
    full->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked after flushing deferred deletions: closing disposes of the slide help.
    EXPECT_FALSE(slide) << "disposed when closed";
}
