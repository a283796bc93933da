/*
 * Holds the name rules the program shares: a twelve-entry month table built on first use with a
 * range-checked lookup, and file-name tests that compare the lower-cased last path component
 * against fixed endings.
 */
#include "util/Names.h"

#include <QFileInfo>

namespace zentrova::Names {

const std::array<QString, 12>& monthNames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("January"),   QStringLiteral("Febuary"), QStringLiteral("March"),    QStringLiteral("April"),
        QStringLiteral("May"),       QStringLiteral("June"),    QStringLiteral("July"),     QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
    };
    return names;
}

QString monthName(int month)
{
    // Month 1 maps to index 0, while 0, 13 or a negative number gives an empty string instead of
    // reading outside the table.
    return month >= 1 && month <= 12 ? monthNames()[std::size_t(month - 1)] : QString();
}

namespace {
QString lowerName(const QString& path)
{
    // Only the last component is tested, so "/Pics/A.JPG" becomes "a.jpg", and a folder in the
    // path named like a picture does not count.
    return QFileInfo(path).fileName().toLower();
}
} // namespace

bool isImageName(const QString& path)
{
    const QString name = lowerName(path);
    return name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")) || name.endsWith(QLatin1String(".png"));
}

bool isJpegName(const QString& path)
{
    const QString name = lowerName(path);
    return name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg"));
}

bool isDatedJpegName(const QString& path)
{
    const QString name = lowerName(path);
    return name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String("jpeg"));
}

} // namespace zentrova::Names
