/*
 * Builds a 400 by 25 window holding one bar and passes every setter through onUiThread, so callers
 * on other threads only queue changes and the bar is touched on the user-interface thread.
 * setProgress picks determinate or busy mode from the maximum and writes the caption to both the
 * bar and the window title. The ProgressTarget setters change range and value only, leaving
 * whatever caption is already set. CaptionedBar keeps that caption visible while the bar is busy.
 */
#include "widgets/FileIndexProgressBar.h"

#include "widgets/Resources.h"
#include "widgets/UiThread.h"
#include "util/ProgressCaption.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

namespace {
// A busy bar still shows its text: the plain bar answers no text while its range is empty, so the style
// would paint nothing over the animation.
class CaptionedBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    // While the range is 0 to 0 the raw format string is returned, so placeholders in it are not
    // filled in; any other range falls through to the base class's text.
    QString text() const override
    {
        if (minimum() == 0 && maximum() == 0)
            return format();
        return QProgressBar::text();
    }
};
} // namespace

FileIndexProgressBar::FileIndexProgressBar(QWidget* owner)
    : ProgressWindow(owner)
{
    setObjectName(QStringLiteral("FileIndexProgressBar"));
    setWindowIcon(QPixmap::fromImage(Resources::iconImage()));
    bar = new CaptionedBar(this);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: white; font-weight: bold; font-size: 12pt; "
                                      "border: 1px solid #00008b; } QProgressBar::chunk { background: #00008b; }"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    // The layout has no margins, so the bar fills all 400 by 25 pixels.
    setFixedSize(400, 25);
}

void FileIndexProgressBar::setProgress(int value, int maximum)
{
    onUiThread(this, [this, value, maximum] {
        // setProgress(3, 12) gives range 0 to 12, value 3 and the ProgressCaption text;
        // setProgress(3, 0) or a negative maximum gives the busy bar with LOADING_TEXT.
        if (maximum > 0) {
            bar->setRange(0, maximum);
            bar->setValue(value);
            const QString caption = ProgressCaption::caption(value, maximum);
            bar->setFormat(caption);
            setWindowTitle(caption);
        } else {
            bar->setRange(0, 0);
            bar->setFormat(LOADING_TEXT);
        }
    });
}

void FileIndexProgressBar::setIndeterminate(bool indeterminate)
{
    onUiThread(this, [this, indeterminate] {
        // Leaving busy mode restores a 0 to 100 range only when the range is still empty; a
        // determinate range set earlier is kept.
        if (indeterminate)
            bar->setRange(0, 0);
        else if (bar->maximum() == 0)
            bar->setRange(0, 100);
    });
}

void FileIndexProgressBar::setString(const QString& text)
{
    // Only the bar's caption changes; the window title keeps the last caption setProgress wrote.
    onUiThread(this, [this, text] { bar->setFormat(text); });
}

void FileIndexProgressBar::setDeterminate(int minimum, int maximum, int value)
{
    onUiThread(this, [this, minimum, maximum, value] {
        // The range is passed to the bar as given, and the caption stays whatever setProgress or
        // setString left.
        bar->setRange(minimum, maximum);
        bar->setValue(value);
    });
}

void FileIndexProgressBar::setValue(int value)
{
    onUiThread(this, [this, value] { bar->setValue(value); });
}

} // namespace zentrova
