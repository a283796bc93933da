#include "catalogue/HeaderFacts.h"

#include "image/ExifFile.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"
#include "util/FileUtil.h"

namespace zentrova {

HeaderFacts HeaderFacts::of(const QString& path)
{
    HeaderFacts facts;
    if (!ExifTagUtil::isJpegFile(path)) {
        facts.read = true; // not a JPEG: no albums to read; its date is found the long way
        return facts;
    }
    ExifFile::Contents contents;
    if (!ExifFile::read(path, &contents))
        return facts;
    facts.read = true;
    facts.date = ImageDateTime::createDateInHeader(contents, path);
    if (const std::optional<QString> comment = ExifTagUtil::userCommentIn(contents, path))
        facts.albums = ExifTagUtil::albumNamesIn(*comment);
    return facts;
}

} // namespace zentrova
