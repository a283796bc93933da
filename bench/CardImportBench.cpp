// The import window filling its tiles from a card (ZENTROVA_CARD, default /tmp/card2k): the time until
// every tile is made, pictures per second, the longest stall of the UI thread meanwhile (a 2 ms timer on
// the UI thread notes every gap) and the peak memory. Offscreen; the home folder is a temporary one.
#include "OffscreenApp.h"
#include "StallWatch.h"
#include "features/cardimport/FileImportDialog.h"
#include "util/Prompter.h"

#include <QPushButton>

#include <cstdio>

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
        StallWatch watch;
        watch.start();
        dialog.loadDirectory(folder);
        while (!dialog.continueButton->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // asleep until something happens, as the program
        const qint64 done = watch.elapsed();
        watch.stop();
        const int n = int(dialog.tiles().size());
        std::printf("round %d: %d tiles in %lld ms (%.1f pictures/s), longest UI stall %lld ms (ended at %.3f), peak memory %ld MB\n",
                    round, n, static_cast<long long>(done), n * 1000.0 / std::max<qint64>(done, 1), static_cast<long long>(watch.longest),
                    watch.endedAt, peakMemoryMB());
    }
    return 0;
}
