// From a selection in the file table to the picture shown with its labels, for 12 MP JPEGs
// (ZENTROVA_CORPUS_12MP, default /tmp/corpus12mp). The image loader's wake-up is part of what a user
// waits. The floor, measured in the same run: decoding the same files at the size the pane shows them.
#include "OffscreenApp.h"
#include "image/ImageIO.h"
#include "models/FileTableModel.h"
#include "table/FileTable.h"
#include "widgets/SlidePane.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

using namespace zentrova;

int main(int argc, char** argv)
{
    OffscreenApp app(argc, argv);
    const QByteArray corpus = qgetenv("ZENTROVA_CORPUS_12MP");
    QStringList files;
    QDirIterator it(corpus.isEmpty() ? QStringLiteral("/tmp/corpus12mp") : QString::fromLocal8Bit(corpus), {"*.jpg", "*.JPG"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < 12)
        files << it.next();
    if (files.isEmpty()) {
        std::printf("corpus not found\n");
        return 1;
    }
    ZentrovaFrame frame(std::nullopt, nullptr, 0);
    frame.resize(1280, 800);
    frame.loadFiles(files, true);
    frame.waitForLoads();
    QList<qint64> totals;
    for (int i = 1; i < files.size(); ++i) {
        const QString f = frame.catalogue().getFileList()[i];
        QElapsedTimer clock;
        clock.start();
        frame.views().fileTable->setSelectedFile(f);
        while ((frame.views().slidePane->getFile() != f || frame.views().sizeLabel->text() != "4000 x 3000") && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // asleep until something happens, as the program
        totals << clock.elapsed();
        while (frame.jobs().running() > 0) // the labels of this picture are in before the next is asked for
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        frame.views().sizeLabel->clear();
    }
    std::sort(totals.begin(), totals.end());
    QList<qint64> decodes;
    const QSize pane = frame.views().slidePane->size();
    for (int i = 1; i < files.size(); ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage picture = ImageIO::read(frame.catalogue().getFileList()[i], nullptr, pane, nullptr, 1.0);
        decodes << clock.elapsed();
    }
    std::sort(decodes.begin(), decodes.end());
    const qint64 median = totals[totals.size() / 2], floor = decodes[decodes.size() / 2];
    std::printf("selection to picture and labels, 12 MP: median %lld ms, best %lld ms, worst %lld ms (includes the image loader's wake-up)\n"
                "decode at the pane's size (%dx%d), same files: median %lld ms; ratio_to_floor %.2f\n",
                static_cast<long long>(median), static_cast<long long>(totals.first()), static_cast<long long>(totals.last()), pane.width(),
                pane.height(), static_cast<long long>(floor), double(median) / double(std::max<qint64>(floor, 1)));
    return 0;
}
