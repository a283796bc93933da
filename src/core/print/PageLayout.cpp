/*
 * Works out where a picture lands on a page and produces the pixels for it. place gives a
 * Placement in page units, Placement::pixels converts its drawn size to device pixels, pagePixels
 * turns and resamples the picture to that size, and draw puts the result at its position, clipped
 * to the page. paint chains these steps; decodeForPage runs place first so it decodes no more
 * pixels than the page needs.
 */
#include "print/PageLayout.h"

#include "image/ImageIO.h"
#include "image/Resampler.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zentrova::PageLayout {

QSize Placement::pixels(double pixelsPerUnit) const
{
    // A hair below a whole number counts as that number: 0.144 × 3000 is 431.99999999999994.
    auto side = [&](double units) { return std::max(1, int(std::ceil(units * pixelsPerUnit - 1e-6))); };
    const QSizeF d = drawn();
    return {side(d.width()), side(d.height())};
}

Placement place(QSize upright, double w, double h, bool cropToFit)
{
    Placement p;
    p.turned = upright.width() > upright.height();
    p.image = p.turned ? upright.transposed() : upright;
    // An empty picture or a non-positive page size leaves scale at 0, which pagePixels treats as
    // nothing to draw.
    if (p.image.isEmpty() || w <= 0 || h <= 0)
        return p;
    const double imw = p.image.width(), imh = p.image.height();
    const double pageAspect = w / h, imageAspect = imw / imh;
    double x = 0, y = 0;
    if (cropToFit) {
        // Crop example: a 3000×4000 picture on a 612×792 page. The page aspect 0.773 exceeds 0.75,
        // so scale = 612/3000 = 0.204, the height is 816 and y = (792 − 816)/2 = −12.
        if (pageAspect > imageAspect) {
            p.scale = w / imw;
            y = (h - p.scale * imh) / 2;
        } else {
            p.scale = h / imh;
            x = (w - p.scale * imw) / 2;
        }
    } else {
        // Fit scales by the tighter side and stays at the top-left corner: the same picture gets
        // scale 792/4000 = 0.198, width 594 and x = 0.
        p.scale = pageAspect < imageAspect ? w / imw : h / imh;
    }
    p.x = int(x); // toward zero
    p.y = int(y);
    return p;
}

QImage rotate90(const QImage& image)
{
    return image.transformed(QTransform().rotate(90));
}

QImage pagePixels(const QImage& upright, const Placement& placement, double pixelsPerUnit)
{
    if (upright.isNull() || placement.scale <= 0)
        return {};
    // `upright` may be a reduced decode; its size does not matter, since it is resampled straight
    // to the placement's pixel size.
    return Resampler::resample(placement.turned ? rotate90(upright) : upright, placement.pixels(pixelsPerUnit));
}

void draw(QPainter& painter, const QImage& pixels, const Placement& placement, double w, double h)
{
    if (pixels.isNull())
        return;
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    // Parts of a cropped picture that extend beyond the page fall outside the clip set above.
    painter.drawImage(QRectF(QPointF(placement.x, placement.y), placement.drawn()), pixels);
    painter.restore();
}

void paint(QPainter& painter, const QImage& upright, double w, double h, bool cropToFit, double pixelsPerUnit, QSize fullSize)
{
    if (upright.isNull())
        return;
    // A fresh copy at the device's pixels, so the device never stretches it.
    const Placement p = place(fullSize.isValid() ? fullSize : upright.size(), w, h, cropToFit);
    draw(painter, pagePixels(upright, p, pixelsPerUnit), p, w, h);
}

QImage decodeForPage(const QString& path, double w, double h, bool cropToFit, double pixelsPerUnit, QSize* fullSize,
                     QString* error)
{
    QString why;
    QImage image;
    QSize full;
    const QSize upright = ImageIO::uprightSize(path);
    if (upright.isValid()) {
        const Placement p = place(upright, w, h, cropToFit);
        const QSize target = p.pixels(pixelsPerUnit);
        // ImageIO::read is given an upright size, so a turned placement's target is transposed
        // back before the request.
        image = ImageIO::read(path, &why, p.turned ? target.transposed() : target, &full);
    } else {
        image = ImageIO::read(path, &why, QSize(), &full);
    }
    if (fullSize)
        *fullSize = image.isNull() ? QSize() : (full.isValid() ? full : image.size());
    if (image.isNull() && error)
        *error = QStringLiteral("Unable to decode image file: ") + QFileInfo(path).absoluteFilePath() + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + ')');
    return image;
}

} // namespace zentrova::PageLayout
