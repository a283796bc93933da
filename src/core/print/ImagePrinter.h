#pragma once

#include "print/PageLayout.h"
#include "print/PrintPaper.h"

#include <QImage>
#include <QString>

class QPainter;

namespace zentrova {

// One picture laid out on one page of photo paper: a page of a print job, and what the print preview draws.
// The picture is decoded at construction, reduced where the page needs fewer pixels than it has. It holds no
// widget, so pages can be made on a worker while the previous one is printed.
class ImagePrinter {
public:
    // `pixelsPerInch`: the resolution the page will be drawn at (a printer's, or a screen's for the preview).
    // isValid() is false, and error() names the file, when it cannot be decoded.
    ImagePrinter(const QString& file, const PrintPaper& paper, double pixelsPerInch);

    bool isValid() const { return !picture.isNull(); }
    QString error() const { return failure; }
    QString file() const { return imageFile; }
    const PrintPaper& paper() const { return format; }

    // Draws the page on a painter whose units are points, the origin at the sheet's corner; false when no
    // picture is held (no such page). The page index is not consulted: each object is one page.
    bool print(QPainter& painter, const PrintPaper& format, int pageIndex) const;
    // The placement on a preview of the paper at that many screen dots per inch, and its pixels.
    PageLayout::Placement previewPlacement(int dpi) const;
    QImage previewPixels(int dpi, double devicePixelRatio) const;

    void setCropToFit(bool crop) { cropToFit = crop; }
    bool isCropToFit() const { return cropToFit; }
    // A copy turned 90 degrees clockwise.
    static QImage rotate90(const QImage& image) { return PageLayout::rotate90(image); }

private:
    QString imageFile;
    PrintPaper format;
    bool cropToFit;
    double resolution;
    QImage picture;
    QSize fullSize;
    QString failure;
};

} // namespace zentrova
