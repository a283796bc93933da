/*
 * Makes the import tiles' thumbnails and draws them. makeThumbnail runs on the workers and returns
 * compressed bytes, with empty bytes marking failure. Each tile keeps those bytes and decodes them
 * into a pixmap only while painting, through the shared pixmap cache under its own key.
 */
#include "features/cardimport/ImportImageCheckBox.h"

#include "cardimport/CardImport.h"
#include "image/ImageIO.h"
#include "image/Resampler.h"
#include "image/SlideGeometry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QVBoxLayout>

#include <atomic>

namespace zentrova {

int ImportImageCheckBox::SIZE()
{
    // Computed on the first call only; later screen changes leave it unchanged.
    static const int size = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return CardImport::tileSize(screen ? screen->geometry().height() : 1000);
    }();
    return size;
}

ImportImageCheckBox::Thumbnail ImportImageCheckBox::makeThumbnail(const QString& file, int size, QString* error)
{
    Thumbnail t;
    const QImage decoded = ImageIO::read(file, error, QSize(size, size), nullptr, 1.0);
    // A picture that cannot be decoded returns empty bytes, with the error as the reader set it.
    if (decoded.isNull())
        return t;
    const QImage scaled = Resampler::resample(decoded, SlideGeometry::thumbnailSize(decoded.size(), size));
    QBuffer buffer(&t.encoded);
    buffer.open(QIODevice::WriteOnly);
    // A picture with transparency keeps it; anything else is stored as a small JPEG.
    if (!scaled.save(&buffer, scaled.hasAlphaChannel() ? "PNG" : "JPG", 90)) {
        // Partly written bytes are dropped, so empty bytes stay the single sign of failure.
        t.encoded.clear();
        if (error)
            *error = QStringLiteral("Cannot make a thumbnail of ") + file;
        return t;
    }
    t.size = scaled.size();
    return t;
}

ImportImageCheckBox::ImportImageCheckBox(const QString& f, const Thumbnail& t, QWidget* parent)
    : QWidget(parent), file(f), thumb(t)
{
    static std::atomic<int> serial{0};
    // The per-tile serial number keeps two tiles from ever sharing a cached pixmap.
    cacheKey = QStringLiteral("import-tile-%1").arg(serial++);
    box = new QCheckBox(thumb.encoded.isEmpty() ? QStringLiteral("No file set") : QFileInfo(file).fileName(), this);
    box->setToolTip(file);
    // The name over the picture's foot, readable on any picture.
    box->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the check box to the tile's foot.
    layout->addStretch();
    layout->addWidget(box, 0, Qt::AlignLeft);
    setFixedSize(SIZE(), SIZE());
}

bool ImportImageCheckBox::isSelected() const
{
    return box->isChecked();
}

void ImportImageCheckBox::setSelected(bool on)
{
    box->setChecked(on);
}

QImage ImportImageCheckBox::thumbnail() const
{
    QImage image;
    image.loadFromData(thumb.encoded);
    return image;
}

void ImportImageCheckBox::paintEvent(QPaintEvent*)
{
    if (thumb.encoded.isEmpty())
        return;
    QPixmap pixmap;
    // An evicted or never-cached pixmap is decoded again from the stored bytes.
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = QPixmap::fromImage(thumbnail());
        QPixmapCache::insert(cacheKey, pixmap);
    }
    // Drawn unscaled at its own size, with its top left at the tile's corner.
    QPainter(this).drawPixmap(0, 0, pixmap);
}

} // namespace zentrova
