#pragma once

#include <QString>
#include <QStringList>

namespace zentrova {

// What the image panel shows beside a picture: its date, its size, its albums and its data text.
struct ImageSummary {
    QString date;       // the picture date in a long date and medium time, else the default date text
    QString size;       // "width x height", empty when unreadable
    QStringList albums; // the album names in the picture
    QString data;       // "Metadata:" with every item, then the image information

    // Reads the file. Building the picture date may stamp an undated JPEG (see ImageDateTime).
    static ImageSummary of(const QString& file);
};

} // namespace zentrova
