/*
 * Builds what the image panel shows for one file from four separate reads: the image information,
 * the picture date, the metadata items and the album names. Each read fills its own text field. A
 * read that fails leaves that field empty or uses its fallback text.
 */
#include "catalogue/ImageSummary.h"

#include "image/ExifTagUtil.h"
#include "image/ExivMetadata.h"
#include "image/ImageDateTime.h"
#include "image/ImageInfo.h"
#include "util/DateText.h"
#include "util/FileUtil.h"

namespace zentrova {

ImageSummary ImageSummary::of(const QString& file)
{
    ImageSummary s;
    const std::optional<ImageInfo> info = ImageInfo::read(file);
    const ImageDateTime when(file);
    // A valid picture date is shown as a long date with a medium time; when there is none, the
    // file's modification time is formatted in the default date text instead.
    s.date = when.isValid() ? when.getDateTimeString(ImageDateTime::Style::LONG, ImageDateTime::Style::MEDIUM).value_or(QString())
                            : DateText::format(FileUtil::modificationTime(file));
    QStringList items;
    QString error;
    ExivMetadata::readItems(file, &items, &error);
    s.data = QStringLiteral("Metadata:\n");
    for (const QString& item : items)
        s.data += item + QLatin1Char('\n');
    if (info)
        s.data += info->toString();
    s.albums = ExifTagUtil::getAlbumTags(file);
    s.size = info ? QStringLiteral("%1 x %2").arg(info->width).arg(info->height) : QString();
    return s;
}

} // namespace zentrova
