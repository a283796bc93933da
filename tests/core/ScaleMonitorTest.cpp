// The scale monitor's passes over real folders, and the directory monitor that drives them.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "rescale/ScaleMonitor.h"
#include "util/FileUtil.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace zentrova;
using namespace zentrova::test;

namespace {
ScaleOptions monitorDefaults()
{
    ScaleOptions o; // what the monitor starts with: in place, down only, the picture's own format
    o.destination = ScaleOptions::OVERWRITE_ORIGINAL;
    o.direction = ScaleOptions::DOWN_ONLY;
    o.format = ScaleOptions::KEEP_ORIGINAL;
    o.width = 400, o.height = 300;
    return o;
}
// Paths are made relative to QDir::home(); the expected lists only match while home.path() lies
// under it.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QDir::home().relativeFilePath(p);
    return out;
}
} // namespace

TEST_F(TempHomeTest, MonitorPassesTakeNewestFirstSkipErroredAndNeverWriteTwice)
{
    const QString root = home.path() + "/watch";
    const QString a = writeImage(root + "/a.jpg", gradientImage({800, 600}));
    const QString b = writeImage(root + "/b.png", gradientImage({900, 600}));
    // a.jpg is set a day back and bad.jpg two days back, which fixes the newest-first order
    // entered, b, a, bad.
    FileUtil::setModificationTime(a, QDateTime::currentDateTime().addDays(-1));
    home.write("watch/photo.gif", "GIF89a");
    writeImage(root + "/errored/skipped.jpg", gradientImage({900, 900}));
    const QString entered = writeImage(root + "/Errored/entered.jpg", gradientImage({300, 200}));
    const QString bad = home.write("watch/bad.jpg", "not a picture");
    FileUtil::setModificationTime(bad, QDateTime::currentDateTime().addDays(-2));

    const ScaleOptions o = monitorDefaults();
    EXPECT_EQ(names(ScaleMonitor::collect({root}, o)), (QStringList{"watch/Errored/entered.jpg", "watch/b.png", "watch/a.jpg", "watch/bad.jpg"}))
        << "newest first, photo.gif never, errored never entered, Errored entered";

    QStringList titles;
    ScaleMonitor::Hooks hooks;
    hooks.title = [&](const QString& t) { titles << t; };
    QMap<QString, int> writes;
    // Three passes over the watched root and a missing folder; counting each returned path shows
    // that no picture is written twice and that the missing root does not stop the pass.
    for (int pass = 0; pass < 3; ++pass)
        for (const QString& w : ScaleMonitor::pass({root, home.path() + "/gone"}, o, hooks))
            ++writes[QDir::home().relativeFilePath(w)];
    EXPECT_EQ(writes, (QMap<QString, int>{{"watch/a.jpg", 1}, {"watch/b.png", 1}})) << "each picture written once over three passes";
    // 900x600 fit into 400x300: 400/900 = 0.444 gives 266.67 high, cut to 266.
    EXPECT_EQ(QImageReader(b).size(), QSize(400, 266));
    EXPECT_EQ(QImageReader(entered).size(), QSize(300, 200)) << "already within the box: left alone";
    EXPECT_FALSE(QFileInfo::exists(bad));
    // bad.jpg cannot be decoded, so it is moved into the lower-case errored folder, which collect
    // skips.
    EXPECT_TRUE(QFileInfo::exists(root + "/errored/bad.jpg")) << "a failure moved aside, and later passes do not see it";
    // entered.jpg is the first of four collected files, so the first title reads 1 of 4, 25%.
    EXPECT_EQ(titles.first(), "SCALING 25% [1 of 4]") << "entered.jpg, first, needed nothing";
    EXPECT_EQ(titles.last(), "Scale Monitor: WAITING");
    EXPECT_EQ(ScaleMonitor::scalingTitle(5, 10), "SCALING 50% [5 of 10]");

    // Copies into "rescaled" and into a chosen folder inside the watched one: written once too.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen folder" : "rescaled");
        for (const char* sub : {"/rescaled", "/Errored/rescaled"}) // the other round's copies are pictures of the folder too
            QDir(root + sub).removeRecursively();
        ScaleOptions copies;
        copies.width = 200, copies.height = 150;
        // Both destinations put copies inside the watched root, so later passes must not take
        // those copies as new pictures.
        copies.destination = chosen ? ScaleOptions::SELECTED_DIRECTORY : ScaleOptions::COPY_AND_SCALE;
        copies.outputDir = root + "/out";
        int total = 0;
        QStringList all;
        for (int pass = 0; pass < 3; ++pass)
            all += ScaleMonitor::pass({root}, copies, {});
        total = int(all.size());
        SCOPED_TRACE(names(all).join(", ").toStdString());
        // bad.jpg was already moved aside, leaving a, b and entered; all three exceed 200x150 and
        // are copied once.
        EXPECT_EQ(total, 3) << "a, b and entered, once each";
    }

    // A reload request ends the pass before its next file.
    writeImage(root + "/c.jpg", gradientImage({1000, 800}));
    int asked = 0;
    ScaleMonitor::Hooks reload;
    // The hook answers true on its first call; asked stays at 1, so it is checked before the first
    // file and c.jpg is not written.
    reload.reloadRequested = [&] { return ++asked > 0; };
    EXPECT_TRUE(ScaleMonitor::pass({root}, o, reload).isEmpty());
    EXPECT_EQ(asked, 1);
}

TEST(DirectoryMonitor, PassesNeverOverlapAndDoneEndsTheWaitAtOnce)
{
    // inside counts calls running at the same moment; any second concurrent entry raises overlaps,
    // and the 30 ms sleep widens the window for one.
    struct Counter : DirectoryMonitorListener {
        std::atomic<int> calls{0}, inside{0}, overlaps{0};
        QStringList seen;
        void monitorDirectories(const DirectoryMonitorEvent& e) override
        {
            if (++inside > 1)
                ++overlaps;
            seen = e.getMonitoredDirectoryList();
            QThread::msleep(30);
            --inside;
            ++calls;
        }
    } counter;
    // The repeated /a is dropped and first-seen order is kept.
    DirectoryMonitor monitor({"/a", "/b", "/a"});
    EXPECT_EQ(monitor.getMonitoredDirectories(), (QStringList{"/a", "/b"}));
    monitor.addDirectoryMonitorListener(&counter);
    monitor.addDirectoryMonitorListener(&counter); // once only
    monitor.setDelay(5);
    monitor.start();
    QElapsedTimer clock;
    clock.start();
    // Waits for four passes, or five seconds, whichever comes first.
    while (counter.calls < 4 && clock.elapsed() < 5000)
        QThread::msleep(5);
    // A very long delay followed by a short sleep leaves the monitor in a long pause, so the
    // timing below measures how fast setDone interrupts it.
    monitor.setDelay(60000);
    QThread::msleep(50);
    clock.restart();
    monitor.setDone(true);
    ASSERT_TRUE(monitor.wait(5000));
    EXPECT_LT(clock.elapsed(), 1000) << "a long pause ends at once";
    EXPECT_GE(counter.calls, 4);
    EXPECT_EQ(counter.overlaps, 0);
    EXPECT_EQ(counter.seen, (QStringList{"/a", "/b"}));
}
