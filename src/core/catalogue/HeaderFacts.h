#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zentrova {

// What a load needs of a picture's header, its picture date and its album names, from one read of it:
// one open, one read of the header's first bytes, one close for nearly every JPEG.
struct HeaderFacts {
    std::optional<QDateTime> date; // a JPEG's own usable CreateDate (the picture date); else nothing: the
                                   // date is to be found the long way, which may stamp it
    QStringList albums;            // as ExifTagUtil::getAlbumTags gives them
    bool read = false;             // the albums are known (else they are to be read the long way)

    static HeaderFacts of(const QString& path);
};

} // namespace zentrova
