#pragma once

#include <QString>

class QWidget;

namespace zentrova {

// The two help windows listing the viewers' keys, from the pages carried in the program's resources.
namespace HotKeyHelp {
inline const QString SLIDE_SHOW_PAGE = QStringLiteral(":/help/slideshow.html");
inline const QString FULL_SCREEN_PAGE = QStringLiteral(":/help/fullscreen.html");

// "Slide Show Help": 75 % of the screen, centred. None when its page cannot be loaded (said on the error
// output).
QWidget* showSlideShowHelp(const QString& page = SLIDE_SHOW_PAGE);
// "Supported Hot Keys": 640 × 480, centred.
QWidget* showFullScreenHelp(const QString& page = FULL_SCREEN_PAGE);
} // namespace HotKeyHelp

} // namespace zentrova
