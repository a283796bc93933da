// The import window filling its tiles from a card (ZENTROVA_CARD, default /tmp/card2k): the time until
// every tile is made, pictures per second, the longest stall of the UI thread meanwhile (a 2 ms timer on
// the UI thread notes every gap) and the peak memory. Offscreen; the home folder is a temporary one.
#include "OffscreenApp.h"
#include "features/cardimport/FileImportDialog.h"
#include "util/AppPaths.h"
#include "util/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace zentrova;

namespace {
struct Silent : Prompter {
    PromptAnswer ask(const Prompt&) override { return {}; }
};
} // namespace

int main(int argc, char** argv)
{
    OffscreenApp app(argc, argv);
    const QByteArray card = qgetenv("ZENTROVA_CARD");
    const QString folder = card.isEmpty() ? QStringLiteral("/tmp/card2k") : QString::fromLocal8Bit(card);
    Silent prompter;
    for (int round = 0; round < 3; ++round) {
        FileImportDialog dialog(prompter, false);
        dialog.show();
        qint64 longest = 0, last = 0, longestAt = 0;
        QElapsedTimer clock;
        QTimer tick;
        tick.setInterval(2);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (now - last > longest) {
                longest = now - last;
                longestAt = now;
            }
            last = now;
        });
        clock.start();
        tick.start();
        dialog.loadDirectory(folder);
        while (!dialog.continueButton->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // asleep until something happens, as the program
        const qint64 done = clock.elapsed();
        tick.stop();
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        const int n = int(dialog.tiles().size());
        std::printf("round %d: %d tiles in %lld ms (%.1f pictures/s), longest UI stall %lld ms (ending at %lld ms), peak memory %ld MB\n", round, n,
                    static_cast<long long>(done), n * 1000.0 / std::max<qint64>(done, 1), static_cast<long long>(longest),
                    static_cast<long long>(longestAt), usage.ru_maxrss / 1024);
    }
    return 0;
}
