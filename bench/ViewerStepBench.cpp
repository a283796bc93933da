// Key press to new picture painted in the full-screen viewer, stepping through 12 MP JPEGs
// (ZENTROVA_CORPUS_12MP, default /tmp/corpus12mp) one press per 200 ms, as people step, and back to back;
// then the peak memory of a slide show over up to 1,000 of them.
#include "OffscreenApp.h"
#include "features/slideshow/SlideShowController.h"
#include "features/slideshow/ViewerWindow.h"
#include "models/FileTableModel.h"
#include "shell/ZentrovaFrame.h"
#include "table/FileTable.h"
#include "thread/SlideTimer.h"
#include "util/AppPaths.h"
#include "widgets/SlidePane.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace zentrova;

namespace {
// The first paint of the pane after a mark.
struct PaintClock : QObject {
    // painted stays -1 until the first Paint after the caller resets it, then holds the ms since
    // clock started; later paints are ignored until the next reset.
    QElapsedTimer clock;
    qint64 painted = -1;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && painted < 0)
            painted = clock.elapsed();
        // Returning false lets the pane still receive and handle the event.
        return false;
    }
};

// Reads the VmHWM line, such as "VmHWM:   123456 kB": the label is cut and the first word kept,
// giving the peak resident size in kB; -1 when no such line is found.
long peakKb()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void report(const char* what, QList<qint64> times)
{
    // times is a copy, so sorting leaves the caller's list alone; the median is the element at
    // size/2, index 12 for 25 steps.
    std::sort(times.begin(), times.end());
    std::printf("%s: median %lld ms, best %lld ms, worst %lld ms over %lld steps\n", what, static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(times.first()), static_cast<long long>(times.last()), static_cast<long long>(times.size()));
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApp app(argc, argv);
    const QByteArray corpus = qgetenv("ZENTROVA_CORPUS_12MP");
    QStringList files;
    QDirIterator it(corpus.isEmpty() ? QStringLiteral("/tmp/corpus12mp") : QString::fromLocal8Bit(corpus), {"*.jpg", "*.JPG"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < 1000)
        files << it.next();
    // The stepping phase loads only the first 51 files.
    if (files.size() < 51) {
        std::printf("corpus not found or under 51 pictures\n");
        return 1;
    }
    ZentrovaFrame frame(std::nullopt, nullptr, 0);
    frame.resize(1280, 800);
    frame.loadFiles(files.mid(0, 51), false);
    frame.waitForLoads();
    frame.views().fileTable->setSelection(0);
    frame.slideShows().eventShowFullScreen(frame.views().fileTable);
    ViewerWindow* viewer = frame.slideShows().fullScreenWindow();
    viewer->setGeometry(0, 0, 1920, 1080); // a common screen, whatever the offscreen one is
    // Key clicks below are delivered to the active window, so the viewer is made active first.
    QApplication::setActiveWindow(viewer);
    if (!QTest::qWaitForWindowActive(viewer))
        std::fprintf(stderr, "the viewer never became active: its key events may be lost\n");
    QTest::qWait(300);
    PaintClock paints;
    viewer->pane()->installEventFilter(&paints);
    // Each pace runs 25 steps: 200 ms apart pressing Down, then back to back pressing Up.
    for (int pace : {200, 0}) {
        QList<qint64> times;
        for (int step = 0; step < 25; ++step) {
            QTest::qWait(pace);
            // Reset and restarted just before the key, so a paint left from an earlier step is not
            // counted.
            paints.painted = -1;
            paints.clock.start();
            QTest::keyClick(viewer, pace ? Qt::Key_Down : Qt::Key_Up);
            // Events are pumped for at most 1 ms at a time until the pane paints or 5,000 ms pass;
            // a step that never paints records -1.
            while (paints.painted < 0 && paints.clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            times << paints.painted;
        }
        report(pace ? "full-screen viewer, key to picture painted, one press per 200 ms" : "full-screen viewer, presses back to back", times);
    }
    viewer->close();

    // A slide show walking every picture as fast as the timer allows, with transitions off.
    frame.loadFiles(files, false);
    frame.waitForLoads();
    // VmHWM is a high-water mark, so this figure already includes the stepping phase.
    const long before = peakKb();
    frame.slideShows().runSlideShow(frame.catalogue().getFileList(), false);
    frame.slideShows().showWindow()->setGeometry(0, 0, 1920, 1080);
    std::shared_ptr<SlideTimer> timer = frame.slideShows().timer();
    timer->setTimeScale(0.001);
    QElapsedTimer clock;
    clock.start();
    // Runs until the timer's index reaches the last file or 600,000 ms pass.
    while (timer->getIndex() < files.size() - 1 && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("slide show over %lld pictures: %.1f s, peak memory %ld MB (%ld MB before the show)\n", static_cast<long long>(files.size()),
                clock.elapsed() / 1000.0, peakKb() / 1024, before / 1024);
    frame.slideShows().closeSlideShow();
    return 0;
}
