#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zentrova {

// One picture on one page: turned so its long side runs along the page's, then scaled to fit (placed at the
// top-left corner) or cropped to fill (centred, cut equally on two opposite sides). The same layout serves
// the printer (in points) and the preview (in screen pixels).
namespace PageLayout {

struct Placement {
    bool turned = false; // a landscape picture is turned a quarter clockwise
    QSize image;         // the picture's size after turning
    double scale = 0;    // page units per picture pixel
    int x = 0, y = 0;    // the top-left corner, truncated toward zero (negative where a crop cuts)
    // The picture's size on the page, in page units.
    QSizeF drawn() const { return {scale * image.width(), scale * image.height()}; }
    // The same in device pixels, `pixelsPerUnit` of them per page unit.
    QSize pixels(double pixelsPerUnit) const;
};

// The placement of an upright picture of that size on a w × h page.
Placement place(QSize upright, double w, double h, bool cropToFit);

// A copy turned 90 degrees clockwise: the pixel at (x, y) lands at (height − 1 − y, x); same pixel format.
QImage rotate90(const QImage& image);

// The upright picture turned as placed and resampled bicubically to the placement's device pixels.
QImage pagePixels(const QImage& upright, const Placement& placement, double pixelsPerUnit);
// Draws pixels made by pagePixels at their placement on a w × h page, clipped to the page.
void draw(QPainter& painter, const QImage& pixels, const Placement& placement, double w, double h);

// Draws the upright picture on a w × h page of the painter's units: turned, resampled bicubically to
// `pixelsPerUnit` device pixels per unit, clipped to the page. `fullSize` is the whole picture's upright size
// the layout is computed for, when the pixels were decoded reduced (empty: the image's own size).
void paint(QPainter& painter, const QImage& upright, double w, double h, bool cropToFit, double pixelsPerUnit,
           QSize fullSize = QSize());

// The picture decoded for that page at that resolution: a JPEG may be decoded reduced where the page needs
// fewer pixels (*fullSize: the whole picture's upright size). Null, with a message naming the file, when it
// cannot be decoded.
QImage decodeForPage(const QString& path, double w, double h, bool cropToFit, double pixelsPerUnit, QSize* fullSize,
                     QString* error);

} // namespace PageLayout

} // namespace zentrova
