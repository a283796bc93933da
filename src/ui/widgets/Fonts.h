#pragma once

#include <QFont>

namespace zentrova {

// The application's font in bold, at that size in points (its own size without one).
inline QFont boldFont(int points = -1)
{
    QFont f;
    f.setBold(true);
    if (points > 0)
        f.setPointSize(points);
    return f;
}

} // namespace zentrova
