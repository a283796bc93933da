#pragma once

#include <QList>
#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zentrova {

// A sheet of photo paper: its size in points (1/72 inch), printable to the edges, and whether a picture is
// cropped to fill it or scaled to fit it.
class PrintPaper {
public:
    static constexpr double PRINTER_RESOLUTION = 72.0; // points per inch

    PrintPaper(double widthInches, double heightInches, bool croppedToFit);

    double getInchesWidth() const { return inchesWidth; }
    double getInchesHeight() const { return inchesHeight; }
    bool isCroppedToFit() const { return cropped; }
    double getPrinterResolution() const { return PRINTER_RESOLUTION; }
    // The sheet and the imageable area, in points; the area is the whole sheet.
    QSizeF size() const { return {inchesWidth * PRINTER_RESOLUTION, inchesHeight * PRINTER_RESOLUTION}; }
    QRectF imageableArea() const { return {QPointF(0, 0), size()}; }

    // "4 x 6 paper --- Scaled to fit", the numbers in the locale's format with at most one fraction digit.
    QString toString(const QLocale& locale = QLocale()) const;

    // The choices offered for printing, in the order shown.
    static const QList<PrintPaper>& paperOptions();
    static QStringList labels(const QLocale& locale = QLocale());

    bool operator==(const PrintPaper&) const = default;

private:
    double inchesWidth, inchesHeight;
    bool cropped;
};

} // namespace zentrova
