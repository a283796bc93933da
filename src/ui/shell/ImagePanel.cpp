#include "shell/ImagePanel.h"

#include "catalogue/ImageSummary.h"
#include "shell/MainViews.h"
#include "thread/JobRunner.h"
#include "widgets/ImageLoaderThread.h"
#include "widgets/SlidePane.h"
#include "widgets/ThumbnailPanel.h"
#include "widgets/UiThread.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace zentrova {

ImagePanel::ImagePanel(MainViews& views, JobRunner& jobs, std::function<void(bool)> busy, QObject* parent)
    : QObject(parent), v(views), jobs(jobs), setBusy(std::move(busy))
{
    // An empty request stands for none.
    loader = std::make_unique<ImageLoaderThread>([this](const QString& f) { loadSelectedImage(f.isEmpty() ? std::nullopt : std::optional<QString>(f)); });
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

void ImagePanel::request(const std::optional<QString>& file)
{
    if (loader)
        loader->loadFile(file.value_or(QString()));
}

namespace {
// Which file a path names now, and as what: a rewrite (albums, rotation, a date) replaces the file, so it
// changes the inode if nothing else. Empty for a file that is not there.
QString identityOf(const QString& file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(st.st_dev).arg(st.st_ino).arg(st.st_size).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}
} // namespace

std::optional<QString> ImagePanel::currentSelectedFile() const
{
    std::lock_guard guard(lock);
    return shownFile;
}

void ImagePanel::loadSelectedImage(const std::optional<QString>& file)
{
    const QString identity = file ? identityOf(*file) : QString();
    bool same;
    {
        std::lock_guard guard(lock);
        same = file && shownFile == file && !identity.isEmpty() && identity == shownIdentity;
        shownFile = file;
        shownIdentity = identity;
    }
    if (same && v.slidePane->getFile() == file) {
        // Shown already and unchanged on disk: the picture stays, its information is read again.
        readSummary(*file);
        return;
    }
    setBusy(true);
    // The thumbnail is made from the pane's decode: the file is read and decoded once.
    const std::optional<QSize> size = v.slidePane->setFile(file);
    v.thumbnail->setPicture(file, size ? v.slidePane->getCurrentImage() : QImage(), size.value_or(QSize()));
    if (!file || identity.isEmpty()) {
        onUiThread(this, [this] {
            v.dateLabel->clear();
            v.sizeLabel->clear();
            v.jtaImageData->clear();
            v.imageAlbumList->clear();
        });
        setBusy(false);
        return;
    }
    readSummary(*file);
    setBusy(false);
}

void ImagePanel::refreshSummary()
{
    if (const std::optional<QString> f = currentSelectedFile(); f && !identityOf(*f).isEmpty())
        readSummary(*f);
}

void ImagePanel::readSummary(const QString& f)
{
    setBusy(true);
    jobs.start(QString(), [this, f] {
        const ImageSummary summary = ImageSummary::of(f);
        // Reading it may have stamped the picture's date into it: that is the file shown now.
        const QString identity = identityOf(f);
        {
            std::lock_guard guard(lock);
            if (shownFile == f)
                shownIdentity = identity;
        }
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
