#include "shell/ImagePanel.h"

#include "catalogue/ImageSummary.h"
#include "shell/MainViews.h"
#include "thread/JobRunner.h"
#include "widgets/ImageLoaderThread.h"
#include "widgets/SlidePane.h"
#include "widgets/ThumbnailPanel.h"
#include "widgets/UiThread.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace zentrova {

ImagePanel::ImagePanel(MainViews& views, JobRunner& jobs, std::function<void(bool)> busy, QObject* parent)
    : QObject(parent), v(views), jobs(jobs), setBusy(std::move(busy))
{
    loader = std::make_unique<ImageLoaderThread>([this](const QString& f) { loadSelectedImage(f); });
    loader->start();
}

ImagePanel::~ImagePanel()
{
    stop();
}

void ImagePanel::stop()
{
    loader.reset();
}

void ImagePanel::request(const QString& file)
{
    if (loader)
        loader->loadFile(file);
}

std::optional<QString> ImagePanel::currentSelectedFile() const
{
    std::lock_guard guard(lock);
    return shownFile;
}

void ImagePanel::loadSelectedImage(const std::optional<QString>& file)
{
    {
        std::lock_guard guard(lock);
        shownFile = file;
    }
    setBusy(true);
    // The thumbnail is made from the pane's decode: the file is read and decoded once.
    const std::optional<QSize> size = v.slidePane->setFile(file);
    v.thumbnail->setPicture(file, size ? v.slidePane->getCurrentImage() : QImage(), size.value_or(QSize()));
    if (!file || !QFileInfo::exists(*file)) {
        onUiThread(this, [this] {
            v.dateLabel->clear();
            v.sizeLabel->clear();
            v.jtaImageData->clear();
            v.imageAlbumList->clear();
        });
        setBusy(false);
        return;
    }
    const QString f = *file;
    jobs.start(QString(), [this, f] {
        const ImageSummary summary = ImageSummary::of(f);
        onUiThread(this, [this, f, summary] {
            if (currentSelectedFile() != f)
                return; // a newer selection took over
            v.dateLabel->setText(summary.date);
            v.imageAlbumList->clear();
            v.imageAlbumList->addItems(summary.albums);
            v.sizeLabel->setText(summary.size);
            v.jtaImageData->setPlainText(summary.data);
            v.jtaImageData->moveCursor(QTextCursor::Start);
        });
        setBusy(false);
    });
}

} // namespace zentrova
