// Big pictures in the image pane at 1920 × 1080: for each file named on the command line, the time from
// setFile to the picture in the pane, the memory the pane added, and the time of a zoom press near a
// corner; beside `vipsthumbnail -s 1920x1080` on the same file in the same run (its time and peak memory),
// and the whole decode of the same file. Offscreen.
#include "image/ImageIO.h"
#include "image/JpegRowIndex.h"
#include "image/SlideGeometry.h"
#include "widgets/SlidePane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zentrova;

namespace {

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGE_SIZE) / 1024) : 0;
}

// The thumbnailer's wall time and peak memory, from a child of its own.
std::pair<qint64, long> thumbnailer(const QString& file, const QString& out)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("vipsthumbnail", "vipsthumbnail", "-s", "1920x1080", "-o", qPrintable(out), qPrintable(file), nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return {clock.elapsed(), usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    for (int i = 1; i < argc; ++i) {
        const QString file = QString::fromLocal8Bit(argv[i]);
        const auto [vipsMs, vipsKb] = thumbnailer(file, work.path() + QStringLiteral("/t%s.jpg"));
        QElapsedTimer clock;
        SlidePane pane;
        pane.resize(1920, 1080);
        pane.show();
        QCoreApplication::processEvents();
        pane.setTransEffect(0);
        const long before = residentKb();
        clock.start();
        const QSize size = pane.setFile(file).value_or(QSize());
        pane.grab(); // the first paint
        const qint64 paneMs = clock.elapsed();
        const long added = residentKb() - before;
        clock.restart();
        const QRect shown = SlideGeometry::fit(1920, 1080, float(size.height()) / float(std::max(size.width(), 1)), size).rect;
        pane.zoomTo(shown.bottomRight() - QPoint(5, 5)); // near the picture's bottom-right corner, at once
        const qint64 zoomAtOnceMs = clock.elapsed();
        pane.zoomTo(std::nullopt);
        // A user presses after seeing the picture: by then the pane has indexed a big JPEG's rows.
        QThread::msleep(1000);
        clock.restart();
        pane.zoomTo(shown.bottomRight() - QPoint(5, 5));
        const qint64 zoomMs = clock.elapsed();
        pane.zoomTo(std::nullopt);
        clock.restart();
        const QSize wholeSize = ImageIO::read(file).size(); // the whole decode, for comparison
        const qint64 wholeMs = clock.elapsed();
        (void)wholeSize;
        QFile bytes(file);
        bytes.open(QIODevice::ReadOnly);
        const QByteArray data = bytes.readAll();
        clock.restart();
        const bool indexed = JpegRowIndex::build(reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())) != nullptr;
        const qint64 indexMs = clock.elapsed();
        std::printf("%s (%dx%d): pane %lld ms (%.2fx the thumbnailer's %lld ms, %.2fx the whole decode's %lld ms), "
                    "pane added %ld MB (thumbnailer peak %ld MB), zoom press %lld ms (%lld ms right after the first paint; row index %s in %lld ms)\n",
                    qPrintable(file.section('/', -1)), size.width(), size.height(), static_cast<long long>(paneMs),
                    double(paneMs) / std::max<qint64>(vipsMs, 1), static_cast<long long>(vipsMs), double(paneMs) / std::max<qint64>(wholeMs, 1),
                    static_cast<long long>(wholeMs), added / 1024, vipsKb / 1024, static_cast<long long>(zoomMs),
                    static_cast<long long>(zoomAtOnceMs), indexed ? "built" : "not built", static_cast<long long>(indexMs));
    }
    return 0;
}
