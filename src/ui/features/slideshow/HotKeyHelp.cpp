/*
 * Loads a help page from a file path and shows it read-only in a top-level window that deletes
 * itself when closed, sized by a rule the caller passes and centred on the primary screen. Both
 * public functions go through the same loader and differ only in title and size rule. A page that
 * cannot be opened gives a null result and one line on the error output.
 */
#include "features/slideshow/HotKeyHelp.h"

#include "util/Console.h"
#include "widgets/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cmath>

namespace zentrova::HotKeyHelp {

namespace {
// With no primary screen it falls back to 1024 × 768, so sizing and centring still have numbers to
// work with.
QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

QWidget* open(const QString& page, const QString& title, std::function<QSize(QSize screen)> size)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly)) {
        Console::err(QStringLiteral("Unable to load help page ") + page + QStringLiteral(": ") + file.errorString());
        return nullptr;
    }
    const QString html = QString::fromUtf8(file.readAll());
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));
    auto* text = new QTextBrowser(window);
    text->setObjectName(QStringLiteral("helpText"));
    text->setReadOnly(true);
    // Links are not followed, so clicking one leaves the help text in place.
    text->setOpenLinks(false);
    text->setHtml(html);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    const QSize screen = screenSize(), wanted = size(screen);
    window->resize(wanted);
    // Centring uses only the screen's size, e.g. a 640 × 480 window on a 1920 × 1080 screen goes
    // to (640, 300).
    window->move((screen.width() - wanted.width()) / 2, (screen.height() - wanted.height()) / 2);
    window->show();
    window->raise();
    return window;
}
} // namespace

QWidget* showSlideShowHelp(const QString& page)
{
    return open(page, QStringLiteral("Slide Show Help"), [](QSize screen) {
        // Rounded to whole pixels, e.g. 1920 × 1080 gives 1440 × 810.
        return QSize(int(std::lround(screen.width() * 0.75)), int(std::lround(screen.height() * 0.75)));
    });
}

QWidget* showFullScreenHelp(const QString& page)
{
    return open(page, QStringLiteral("Supported Hot Keys"), [](QSize) { return QSize(640, 480); });
}

} // namespace zentrova::HotKeyHelp
