/*
 * Supplies the six fixed paper choices and their labels. Each label reads the imageable area back
 * from points into inches, rounds it to one decimal and names the fit mode.
 */
#include "print/PrintPaper.h"

#include <QStringList>

#include <cmath>

namespace zentrova {

namespace {
QString inches(double value, const QLocale& locale)
{
    // Rounded to tenths before the whole-number test, so 6.0 prints as "6" through the integer
    // overload and 8.5 as "8.5", with no trailing ".0" either way.
    const double tenths = std::round(value * 10.0) / 10.0;
    if (tenths == std::floor(tenths))
        return locale.toString(qlonglong(tenths));
    return locale.toString(tenths, 'f', 1);
}
} // namespace

PrintPaper::PrintPaper(double widthInches, double heightInches, bool croppedToFit)
    : inchesWidth(widthInches), inchesHeight(heightInches), cropped(croppedToFit)
{
}

QString PrintPaper::toString(const QLocale& locale) const
{
    const QRectF area = imageableArea();
    return inches(area.width() / PRINTER_RESOLUTION, locale) + QStringLiteral(" x ") + inches(area.height() / PRINTER_RESOLUTION, locale)
           + QStringLiteral(" paper") + (cropped ? QStringLiteral(" --- Cropped to fit") : QStringLiteral(" --- Scaled to fit"));
}

const QList<PrintPaper>& PrintPaper::paperOptions()
{
    static const QList<PrintPaper> options = {
        {4.0, 6.0, false}, {4.0, 6.0, true}, {5.0, 7.0, false}, {5.0, 7.0, true}, {8.5, 11.0, false}, {8.5, 11.0, true},
    };
    return options;
}

QStringList PrintPaper::labels(const QLocale& locale)
{
    QStringList out;
    for (const PrintPaper& p : paperOptions())
        out << p.toString(locale);
    return out;
}

} // namespace zentrova
