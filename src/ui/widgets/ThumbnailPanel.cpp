/*
 * Shows a scaled-down copy of one picture file in a fixed-size child widget centred on black.
 * setFile decodes the file on whatever thread calls it and passes the result to setPicture.
 * setPicture scales it there and posts only the finished image to the UI thread through
 * onUiThread. showThumbnail then stores the file and image and resizes the child. The child paints
 * the owner's image directly, so image is changed only on the UI thread.
 */
#include "widgets/ThumbnailPanel.h"

#include "widgets/UiThread.h"

#include "image/ImageIO.h"
#include "image/Resampler.h"
#include "image/SlideGeometry.h"
#include "util/Console.h"

#include <QFileInfo>
#include <QPainter>
#include <QVBoxLayout>

namespace zentrova {

// Pinned by fitTo to the thumbnail's exact size, so the layout centres it instead of stretching
// it. It reads the owner's image each time it paints.
class ThumbnailPanel::Inner : public QWidget {
public:
    explicit Inner(ThumbnailPanel* owner) : QWidget(owner), owner(owner) {}
    void fitTo(QSize s)
    {
        setMinimumSize(s);
        setMaximumSize(s);
        updateGeometry();
    }
    QSize sizeHint() const override { return owner->image.size(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, owner->image);
    }

private:
    ThumbnailPanel* owner;
};

// The margins and spacings here are the 10 and 25 that sizeHint counts twice each. The trailing
// stretch keeps the picture at the top, and the child starts at 0×0 so nothing shows.
ThumbnailPanel::ThumbnailPanel(int size, QWidget* parent) : QWidget(parent), size(size), inner(new Inner(this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->addSpacing(25);
    layout->addWidget(inner, 0, Qt::AlignHCenter);
    layout->addSpacing(25);
    layout->addStretch();
    inner->fitTo(QSize(0, 0));
}

// For size 120: 120 wide and 120 + 50 + 20 = 190 high.
QSize ThumbnailPanel::sizeHint() const
{
    return QSize(size, size + 2 * 25 + 2 * 10);
}

void ThumbnailPanel::setFile(const std::optional<QString>& f)
{
    if (!f || !QFileInfo::exists(*f))
        return setPicture(f, QImage(), QSize());
    QString error;
    // The decoder may hand back a reduced picture: the thumbnail needs only `size` pixels.
    QSize full;
    const QImage decoded = ImageIO::read(*f, &error, QSize(size, size), &full);
    if (decoded.isNull())
        Console::err(QStringLiteral("Thumbnail of ") + *f + QStringLiteral(": ") + error);
    setPicture(f, decoded, full);
}

void ThumbnailPanel::setPicture(const std::optional<QString>& f, const QImage& picture, QSize full)
{
    // Made on the calling thread (the image loader's); only the finished thumbnail goes to the UI thread.
    if (!f || !QFileInfo::exists(*f)) {
        onUiThread(this, [this, f] { showThumbnail(f, QImage()); });
        return;
    }
    if (picture.isNull())
        return; // nothing to show: the old thumbnail stays
    // The size follows the whole picture (upright), not a reduced decode.
    const QSize target = SlideGeometry::thumbnailSize(full.isValid() ? full : picture.size(), size);
    const QImage small = Resampler::resample(picture.convertToFormat(QImage::Format_RGB32), target).convertToFormat(QImage::Format_RGB888);
    onUiThread(this, [this, f, small] { showThumbnail(f, small); });
}

void ThumbnailPanel::showThumbnail(const std::optional<QString>& f, const QImage& small)
{
    file = f;
    image = small;
    // A null image shrinks the child to 0×0, which is how the thumbnail is cleared.
    inner->fitTo(small.isNull() ? QSize(0, 0) : small.size());
    inner->update();
    update();
}

} // namespace zentrova
