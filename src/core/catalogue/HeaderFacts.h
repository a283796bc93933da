#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zentrova {

// What a load needs of a picture's header, its picture date and its album names, from one read of it:
// one open, one read of the header's first bytes, one close for nearly every JPEG.
struct HeaderFacts {
    std::optional<QDateTime> date; // as ImageDateTime::getImageDateTime gives it (never writes)
    QStringList albums;            // as ExifTagUtil::getAlbumTags gives them
    bool dated = false;            // the date is the header's own CreateDate: nothing to stamp, nothing to read again
    bool read = false;             // the header could be read (else the albums are to be read the long way)

    static HeaderFacts of(const QString& path);
};

} // namespace zentrova
