// Album selection in the Tag View on the 10,000-file corpus (ZENTROVA_CORPUS_2MP, default /tmp/corpus2mp):
// the time from selecting "All Files", "Untagged" or an album to its files listed, and the longest stall of
// the UI thread meanwhile (a 2 ms timer on the UI thread notes every gap). Every selection reads the album
// names of every visible file again. Offscreen; the home folder is a temporary one.
#include "OffscreenApp.h"
#include "StallWatch.h"
#include "albums/FileListModel.h"
#include "albums/TagListModel.h"
#include "features/albums/AlbumWidgets.h"
#include "features/albums/AlbumsController.h"
#include "models/FileTableModel.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zentrova;

int main(int argc, char** argv)
{
    OffscreenApp app(argc, argv);
    const QByteArray corpus = qgetenv("ZENTROVA_CORPUS_2MP");
    const QString folder = corpus.isEmpty() ? QStringLiteral("/tmp/corpus2mp") : QString::fromLocal8Bit(corpus);
    ZentrovaFrame frame(std::nullopt, nullptr, 0);
    frame.resize(1280, 800);
    frame.loadDir(folder, true);
    frame.waitForLoads();
    while (frame.jobs().running() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    frame.views().jtpFileViews->setCurrentIndex(MainViews::TAG_VIEW);
    AlbumsController& albums = frame.albums();
    const QStringList tags = albums.tagListModel().getTags();
    const QString album = tags.value(3, QStringLiteral("Favorites")); // the first album the pictures carry
    std::printf("%lld files loaded, %lld album names\n", static_cast<long long>(frame.catalogue().getRowCount()),
                static_cast<long long>(tags.size()));
    for (int round = 0; round < 4; ++round) { // the first round warms the caches
        for (const QString& name : {QStringLiteral("All Files"), QStringLiteral("Untagged"), album}) {
            // From another album, so the selection changes.
            frame.views().albumTagList->setSelectedTag(QStringLiteral("Favorites"));
            frame.jobs().waitForAll();
            QCoreApplication::processEvents();
            bool listed = false;
            const auto connection = QObject::connect(&albums.fileListModel(), &FileListModel::filtered, [&] { listed = true; });
            StallWatch watch;
            watch.start();
            frame.views().albumTagList->setSelectedTag(name);
            while (!listed)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // asleep until something happens, as the program
            const qint64 shown = watch.elapsed();
            watch.stop();
            const qint64 longest = watch.longest;
            QObject::disconnect(connection);
            std::printf("round %d, %s: %d files listed after %lld ms, longest UI stall %lld ms%s\n", round, qPrintable(name),
                        albums.fileListModel().rowCount(), static_cast<long long>(shown), static_cast<long long>(longest),
                        round == 0 ? " (cold)" : "");
        }
    }
    return 0;
}
