/*
 * Drives the shell's windows and widgets inside a live Qt application under gtest and checks what
 * each one shows. Most tests build their own widgets and read their captions, titles, sizes and
 * action lists directly. Wherever a change arrives through the event loop (a self-deleting dialog,
 * a progress report from a worker thread, a log line, a hover-driven scroll), the test polls with
 * waitUntil instead of checking at once. The frame test writes a settings file into a temporary
 * home before it builds the frame, because the frame reads those settings when it is constructed.
 * The last test runs the Linux start-up step twice, once with a command that exists and once with
 * one that does not.
 */
#include "Guards.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "app/ZentrovaMain.h"
#include "shell/AboutDialog.h"
#include "widgets/DelayDialog.h"
#include "widgets/DualBarProgressBar.h"
#include "widgets/FileIndexProgressBar.h"
#include "widgets/MenuScroller.h"
#include <QCursor>
#include <QWidgetAction>
#include "shell/ZentrovaFrame.h"
#include "widgets/ToolTipSwitch.h"
#include "util/AppLog.h"
#include "util/AppPaths.h"
#include "util/DeleteOnExit.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "WaitUntil.h"

using namespace zentrova;

using zentrova::test::waitUntil;

TEST(DelayDialog, ClosesItselfAfterItsDelay)
{
    // A QPointer is used because the dialog deletes itself, and the pointer turns null once that
    // happens; the wait at the end of this block relies on that.
    QPointer<DelayDialog> dialog = new DelayDialog(nullptr, "Files exported", 300);
    dialog->showAndStart();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->message(), "Files exported");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    // waitUntil keeps the event loop running, so the dialog's own delay can fire and its deferred
    // deletion can finish.
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "closed and deleted without any user action";

    // Messages are plain text: a name in angle brackets is shown, not taken for markup.
    DelayDialog marked(nullptr, "<Holiday>", 60000);
    // The second dialog has a much longer delay, so it stays open while its label is measured.
    const QLabel* label = marked.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // If the text were read as markup, the bracketed tag would render as nothing and the size hint
    // would be narrower than the literal text.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance("<Holiday>"));
}

TEST(ProgressWindows, CaptionsFromAnyThread)
{
    // English is fixed for this scope so the percent and "of" wording in the captions matches the
    // literals.
    const test::LocaleGuard english(QLocale(QLocale::English));
    FileIndexProgressBar single;
    // 3 of 12 gives 25%, and the same caption becomes the window title.
    single.setProgress(3, 12);
    EXPECT_EQ(single.getProgressBar()->text(), "25% 3 of 12");
    EXPECT_EQ(single.windowTitle(), "25% 3 of 12");
    // A total of 0 turns the bar into a busy indicator (maximum 0) with the loading text in place
    // of a percentage.
    single.setProgress(0, 0);
    EXPECT_EQ(single.getProgressBar()->maximum(), 0);
    EXPECT_EQ(single.getProgressBar()->text(), "Loading please wait") << "the text the style paints over the busy bar";
    EXPECT_EQ(single.size(), QSize(400, 25));

    DualBarProgressBar dual("Exporting");
    dual.setProgressBarTitle1("Files");
    // Workers report through the bars; the change reaches the widgets on the user-interface thread.
    QThread* worker = QThread::create([&] {
        dual.setProgress1(1, 4);
        dual.setProgress2(5, 10);
    });
    worker->start();
    // Waits up to 10000 ms for the worker to finish; the thread is deleted only after it has
    // stopped.
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    // Bar 2 was reported last by the worker, so it is the one the test waits on before it reads
    // both bars.
    ASSERT_TRUE(waitUntil([&] { return dual.getProgressBar2()->value() == 5; }));
    // Bar 1 puts the title set earlier in front of its caption: "Files" plus 1 of 4, which is 25%.
    EXPECT_EQ(dual.getProgressBar1()->text(), "Files 25% 1 of 4");
    EXPECT_EQ(dual.windowTitle(), "Files 25% 1 of 4");
    EXPECT_EQ(dual.getProgressBar2()->text(), "50% 5 of 10");
    // A negative total also gives a busy bar, but with an empty format, unlike the single bar's
    // loading text.
    dual.setProgress2(0, -1);
    EXPECT_EQ(dual.getProgressBar2()->maximum(), 0);
    EXPECT_EQ(dual.getProgressBar2()->format(), "");
    EXPECT_EQ(dual.windowTitle(), "Files 25% 1 of 4") << "the second bar leaves the title alone";
}

TEST(MenuScroller, WindowArithmetic)
{
    // The expectations below fit a window of 15 scrolled items with 2 fixed items above and 1
    // below: 15 + 2 + 1 = 18 items fit without scrolling.
    const MenuScrollWindow w{15, 2, 1};
    EXPECT_FALSE(w.needsScrolling(18));
    EXPECT_TRUE(w.needsScrolling(19));
    // The first scrolled index cannot come before the 2 fixed top items.
    EXPECT_EQ(w.clampFirst(0, 40), 2);
    EXPECT_EQ(w.clampFirst(100, 40), 24); // 40 - 1 - 15
    // To bring item 30 in as the last of 15 visible items, the first becomes 30 - 15 + 1 = 16.
    EXPECT_EQ(w.keepVisible(2, 30, 40), 16);
    // An item above the window becomes the new first item.
    EXPECT_EQ(w.keepVisible(16, 5, 40), 5);
    // A target of -1 leaves the first index unchanged.
    EXPECT_EQ(w.keepVisible(5, -1, 40), 5);
    // The up arrow is off at the lowest first index (2); the down arrow is off at the clamped
    // maximum (24 of 40).
    EXPECT_FALSE(w.upEnabled(2));
    EXPECT_TRUE(w.upEnabled(3));
    EXPECT_TRUE(w.downEnabled(23, 40));
    EXPECT_FALSE(w.downEnabled(24, 40));
}

TEST(MenuScroller, LongMenuShowsFifteenBetweenArrowsAndIsRestored)
{
    QMenu menu;
    QList<QAction*> tags;
    for (int i = 0; i < 40; ++i)
        tags.append(menu.addAction(QStringLiteral("Tag %1").arg(i)));
    // Default settings are used here; the same menu gets explicit counts in the next tests.
    MenuScroller* scroller = MenuScroller::setScrollerFor(&menu);
    ASSERT_NE(scroller, nullptr);
    // Emitting the signal by hand makes the scroller rebuild the action list without the menu
    // being displayed.
    emit menu.aboutToShow();
    QList<QAction*> shown = menu.actions();
    // 17 actions: the 15 visible tags plus one arrow at each end.
    ASSERT_EQ(shown.size(), 17);
    EXPECT_EQ(shown.first(), scroller->upArrow());
    EXPECT_EQ(shown.last(), scroller->downArrow());
    EXPECT_EQ(shown.mid(1, 15), tags.mid(0, 15));
    EXPECT_FALSE(scroller->upArrow()->isEnabled());
    EXPECT_TRUE(scroller->downArrow()->isEnabled());
    // Scrolling past the end clamps to the last full window, 40 - 15 = 25, so tags 25 to 39 are
    // shown.
    scroller->scrollBy(100);
    EXPECT_EQ(menu.actions().mid(1, 15), tags.mid(25, 15));
    EXPECT_TRUE(scroller->upArrow()->isEnabled());
    EXPECT_FALSE(scroller->downArrow()->isEnabled());
    // Hiding puts back the original 40 actions without the arrows.
    emit menu.aboutToHide();
    EXPECT_EQ(menu.actions(), tags);

    // The requested action is remembered for the next show; slot 15 is the last row after the up
    // arrow, so tag 39 ends up at the bottom.
    scroller->keepVisible(tags.at(39));
    emit menu.aboutToShow();
    EXPECT_EQ(menu.actions().at(15), tags.at(39));
    emit menu.aboutToHide();
}

TEST(MenuScroller, AnArrowScrollsWhileThePointerRestsOnItAndAClickKeepsTheMenuOpen)
{
    QMenu menu;
    QList<QAction*> tags;
    for (int i = 0; i < 40; ++i)
        tags.append(menu.addAction(QStringLiteral("Tag %1").arg(i)));
    // A scroll count of 15, an interval of 20 and no fixed items, so resting on an arrow scrolls
    // quickly.
    MenuScroller* scroller = MenuScroller::setScrollerFor(&menu, 15, 20, 0, 0);
    // A real popup is needed, because the arrows react to mouse clicks and pointer hovering on
    // their widgets.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Each arrow is a QWidgetAction, and its default widget is what receives the mouse.
    QWidget* down = static_cast<QWidgetAction*>(scroller->downArrow())->defaultWidget();
    ASSERT_TRUE(scroller->downArrow()->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_TRUE(menu.isVisible()) << "a click on an arrow keeps the menu";
    // Starting at the end makes the up arrow, tested first, travel the whole list; the down arrow
    // then travels all the way back.
    scroller->scrollBy(100); // at the end
    for (QWidgetAction* arrow : {static_cast<QWidgetAction*>(scroller->upArrow()), static_cast<QWidgetAction*>(scroller->downArrow())}) {
        const bool upwards = arrow == scroller->upArrow();
        SCOPED_TRACE(upwards ? "up" : "down");
        QWidget* w = arrow->defaultWidget();
        // The real cursor is also moved onto the arrow, since scrolling goes on only while the
        // pointer rests there.
        QCursor::setPos(w->mapToGlobal(w->rect().center()));
        QEnterEvent enter(w->rect().center(), w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &enter);
        const QAction* target = upwards ? tags.first() : tags.last();
        // Waits up to 3000 ms for the list's end item to scroll into view.
        EXPECT_TRUE(waitUntil([&] { return menu.actions().contains(target); }, 3000)) << "scrolled all the way";
    }
    // The cursor is moved off the menu first so no arrow keeps scrolling while the menu closes.
    QCursor::setPos(menu.mapToGlobal(QPoint(-50, -50)));
    menu.close();
    EXPECT_EQ(menu.actions(), tags);
}

TEST(MenuScroller, ShortMenuHasNoArrowsAndBadArgumentsAreNamed)
{
    QMenu menu;
    for (int i = 0; i < 15; ++i)
        menu.addAction(QStringLiteral("Tag %1").arg(i));
    const QList<QAction*> before = menu.actions();
    MenuScroller* scroller = MenuScroller::setScrollerFor(&menu);
    // Fifteen items fit the default window, so showing leaves the action list exactly as it was.
    emit menu.aboutToShow();
    EXPECT_EQ(menu.actions(), before);
    emit menu.aboutToHide();

    QString error;
    // A creation that fails returns null and writes the reason into the error string.
    EXPECT_EQ(MenuScroller::setScrollerFor(&menu, 0, 150, 0, 0, &error), nullptr);
    EXPECT_EQ(error, "scrollCount and interval must be greater than 0");
    EXPECT_EQ(MenuScroller::setScrollerFor(&menu, 15, 150, -1, 0, &error), nullptr);
    EXPECT_EQ(error, "topFixedCount and bottomFixedCount cannot be negative");
    // The setters on an existing scroller return false and name the argument that was rejected.
    EXPECT_FALSE(scroller->setInterval(0, &error));
    EXPECT_EQ(error, "interval must be greater than 0");
    EXPECT_FALSE(scroller->setScrollCount(-3, &error));
    EXPECT_EQ(error, "scrollCount must be greater than 0");
}

TEST(AboutDialog, TabsRuntimeTextAndLiveLog)
{
    // Clearing the startup facts (no arguments, no optional value) is what makes the runtime text
    // end with the no-arguments line.
    AboutDialog::setStartupFacts({}, std::nullopt);
    AboutDialog about(nullptr, "Maker", {"One credit"}, "2026", "Zentrova Image Tool", "v1.3.4", QImage());
    EXPECT_EQ(about.windowTitle(), "About Zentrova Image Tool by Maker");
    QStringList titles;
    for (int i = 0; i < about.tabs()->count(); ++i)
        titles << about.tabs()->tabText(i);
    // A single credit adds no tab; the two-credit dialog below gets a Credits tab at the end.
    EXPECT_EQ(titles, (QStringList{"About Program", "Java Runtime Info", "Log Messages", "License"}));
    EXPECT_TRUE(about.runtimeText().endsWith("    No arguments supplied\n"));
    EXPECT_TRUE(about.licenseText().startsWith("                    GNU GENERAL PUBLIC LICENSE"));
    // logMessage is static, and the open dialog picks the text up through the event loop, hence
    // the wait.
    AboutDialog::logMessage("appears while open");
    EXPECT_TRUE(waitUntil([&] { return about.logText().contains("appears while open"); }));

    AboutDialog withCredits(nullptr, "M", {"a", "b"}, "c", "P", "v", QImage());
    EXPECT_EQ(withCredits.tabs()->tabText(withCredits.tabs()->count() - 1), "Credits");
}

TEST(ZentrovaFrame, PlacementRule)
{
    struct Case {
        QRect screen, expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {96, 10, 1728, 972}},
        {{0, 0, 1366, 768}, {68, 7, 1229, 691}}, // 1229.4 and 691.2 round to nearest
        {{0, 0, 1025, 775}, {51, 7, 923, 698}},  // 922.5 and 697.5 round up
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZentrovaFrame::placement(c.screen), c.expected) << c.screen.width();
}

TEST(ZentrovaFrame, BuildsTitledWithHelpMenuAndStoresLogging)
{
    // The temporary home redirects the settings paths, so the props file written below is the one
    // the frame reads when it is built.
    zentrova::test::TempHome home;
    ASSERT_TRUE(AppPaths::setUp(nullptr));
    home.write("tolvex/Zentrova.props",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><properties><entry key=\"logging\">TRUE</entry></properties>");
    zentrova::test::ScriptedPrompter prompter;
    ZentrovaFrame frame(std::nullopt, &prompter, 0);
    EXPECT_EQ(frame.windowTitle(), "Zentrova v1.3.4");
    EXPECT_FALSE(frame.windowIcon().isNull());
    // Items are looked up by menu title and item text; logging starts checked because the props
    // file stores TRUE.
    QAction* logging = frame.menus().find("Help", "Logging On");
    ASSERT_NE(logging, nullptr);
    EXPECT_TRUE(logging->isChecked());
    // Triggering turns logging off and saves it; a fresh MainSettings reads back lowercase
    // "false".
    logging->trigger();
    MainSettings stored;
    stored.loadProps();
    EXPECT_EQ(stored.value("logging"), "false");

    QAction* tips = frame.menus().find("Help", "Show Tool Tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isChecked());
    tips->trigger();
    // The tool-tip item toggles a global switch, so it is triggered twice to leave the switch on
    // for later tests.
    EXPECT_FALSE(ToolTipSwitch::isEnabled());
    tips->trigger();
    EXPECT_TRUE(ToolTipSwitch::isEnabled());

    ASSERT_NE(frame.menus().find("Help", "About"), nullptr);
    // Calling the handler directly opens About as a top-level window, which is found among the
    // top-level widgets and closed.
    frame.jmiAbout_actionPerformed();
    bool found = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutDialog*>(w)) {
            found = about->isVisible();
            about->close();
        }
    EXPECT_TRUE(found);
    // None of these steps may ask the user anything.
    EXPECT_EQ(prompter.transcript().size(), 0);
}

TEST(ZentrovaMain, XResourceStepWithAndWithoutTheTool)
{
    // With "true" as the tool, the step writes a temporary resource file, runs the tool with
    // -merge on it, and returns its log.
    const QString log = ZentrovaMain::initLinux(QStringLiteral("true"));
    ASSERT_FALSE(log.isEmpty());
    const QRegularExpression form("^Creating file: (/.*/tolvex\\d+tmp)\nWriting: \"\\*\\.multiClickTime: 500\" to file\n"
                                  "Running command: \"true -merge (.*)\"\nInitialization for Linux complete\\.\\.\\.$");
    const auto match = form.match(log);
    ASSERT_TRUE(match.hasMatch()) << log.toStdString();
    // The file handed to the command is the same file that was created.
    EXPECT_EQ(match.captured(1), match.captured(2));
    EXPECT_EQ(zentrova::test::readFile(match.captured(1)), "*.multiClickTime: 500");
    EXPECT_TRUE(DeleteOnExit::contains(match.captured(1)));

    // A failed run returns an empty log and reports to AppLog, so only the text added since this
    // point is inspected.
    const QString before = AppLog::text();
    EXPECT_TRUE(ZentrovaMain::initLinux(QStringLiteral("no-such-xrdb-tool")).isEmpty());
    const QString added = AppLog::text().mid(before.size());
    EXPECT_TRUE(added.contains("Cannot run program \"no-such-xrdb-tool\"")) << added.toStdString();
    // When the tool cannot run, no file creation shows up in the log.
    EXPECT_FALSE(added.contains("Creating file"));
}
