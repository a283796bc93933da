// Loading the 10,000-file corpus (ZENTROVA_CORPUS_2MP, default /tmp/corpus2mp). First the load's file work
// alone, without a window (walk, catalogue, date tree, albums gathered); then the main window: the time from
// loadFiles to the view tabs enabled, and the longest stall of the UI thread meanwhile (a 2 ms timer on the
// UI thread notes every gap). Offscreen; the home folder is a temporary one.
#include "OffscreenApp.h"
#include "StallWatch.h"
#include "albums/AlbumRegistry.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/FolderWalk.h"
#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"
#include "util/Names.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <time.h>
#include <functional>

using namespace zentrova;

int main(int argc, char** argv)
{
    OffscreenApp app(argc, argv);
    const QByteArray corpus = qgetenv("ZENTROVA_CORPUS_2MP");
    const QString folder = corpus.isEmpty() ? QStringLiteral("/tmp/corpus2mp") : QString::fromLocal8Bit(corpus);
    {
        // The walk alone, beside a plain listing of the same tree (what the walk did before it guarded
        // against loops and special files).
        std::function<int(const QString&)> listing = [&](const QString& dir) {
            int n = 0;
            for (const QFileInfo& e : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted))
                n += e.isDir() ? (e.fileName() != QLatin1String("errored") ? listing(e.absoluteFilePath()) : 0) : Names::isImageName(e.fileName());
            return n;
        };
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer clock;
            clock.start();
            const int listed = listing(folder);
            const qint64 plain = clock.restart();
            FolderWalk walk;
            walk.add(folder);
            std::printf("walk, round %d: plain listing %d files in %lld ms, the walk %lld files in %lld ms\n", round, listed,
                        static_cast<long long>(plain), static_cast<long long>(walk.files().size()), static_cast<long long>(clock.elapsed()));
        }
    }
    {
        FileTableModel table;
        FileTreeModel tree(&table);
        AlbumRegistry albums;
        for (int round = 0; round < 3; ++round) { // the first round warms the caches (and stamps missing dates)
            QElapsedTimer clock;
            clock.start();
            const QStringList files = CatalogueLoader::load(table, {folder}, CatalogueLoader::byName()).files;
            const qint64 loaded = clock.elapsed();
            CatalogueLoader::gatherAlbums(albums, files, tree.latestRoot().get());
            std::printf("no window, round %d: %lld files, catalogue and date tree after %lld ms, albums gathered after %lld ms%s\n",
                        round, static_cast<long long>(files.size()), static_cast<long long>(loaded),
                        static_cast<long long>(clock.elapsed()), round == 0 ? " (cold)" : "");
        }
    }
    ZentrovaFrame frame(std::nullopt, nullptr, 0);
    frame.resize(1280, 800);
    for (int round = 0; round < 4; ++round) { // the first round warms the caches (and stamps missing dates)
        StallWatch watch;
        watch.start();
        frame.loadDir(folder, true);
        QCoreApplication::processEvents();
        while (!frame.views().jtpFileViews->isTabEnabled(0) || frame.catalogue().getRowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // asleep until something happens, as the program
        const qint64 enabled = watch.elapsed();
        frame.waitForLoads();
        watch.stop();
        std::printf("round %d: %d files, tabs enabled after %lld ms, load done after %lld ms, longest UI stall %lld ms (ended at %.3f),"
                    " peak memory %ld MB%s\n",
                    round, frame.catalogue().getRowCount(), static_cast<long long>(enabled), static_cast<long long>(watch.elapsed()),
                    static_cast<long long>(watch.longest), watch.endedAt, peakMemoryMB(), round == 0 ? " (first)" : "");
        // The next round starts from disabled tabs again.
        for (int i = 2; i >= 0; --i)
            frame.views().jtpFileViews->setTabEnabled(i, false);
    }
    return 0;
}
