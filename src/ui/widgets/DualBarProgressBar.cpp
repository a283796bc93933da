/*
 * A window with an optional bold title and two progress bars, each with its own caption prefix.
 * Each public setter hands its work to the user-interface thread through onUiThread, so the
 * prefixes and bars are only touched there. setProgress1 and setProgress2 give a bar a range and
 * caption, or turn it into a busy indicator when the maximum is not positive. The first bar's
 * caption also becomes the window title. The setIndeterminate methods switch bars between busy and
 * a range.
 */
#include "widgets/DualBarProgressBar.h"

#include "widgets/Resources.h"
#include "widgets/UiThread.h"
#include "util/ProgressCaption.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

namespace {
QProgressBar* makeBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setAlignment(Qt::AlignCenter);
    bar->setTextVisible(true);
    // The empty format means a bar shows no text until it first gets a positive maximum.
    bar->setFormat(QString());
    bar->setMinimumWidth(360);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: 1px solid gray; } "
                                      "QProgressBar::chunk { background: #add8e6; }"));
    return bar;
}
} // namespace

DualBarProgressBar::DualBarProgressBar(const QString& title, QWidget* owner)
    : ProgressWindow(owner)
{
    setObjectName(QStringLiteral("DualBarProgressBar"));
    setWindowIcon(QPixmap::fromImage(Resources::iconImage()));
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("dualPanel"));
    panel->setStyleSheet(QStringLiteral("#dualPanel { background: #d3d3d3; }"));
    titleLabel = new QLabel(title, panel);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // An empty title is hidden, so it takes no room above the bars.
    titleLabel->setVisible(!title.isEmpty());
    bar1 = makeBar(panel);
    bar2 = makeBar(panel);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(10, 10, 10, 10);
    box->addWidget(titleLabel);
    box->addWidget(bar1);
    box->addWidget(bar2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    adjustSize();
}

void DualBarProgressBar::setProgressBarTitle1(const QString& prefix)
{
    // The prefix is stored on the user-interface thread, where setProgress reads it; it shows from
    // the next progress update, not at once.
    onUiThread(this, [this, prefix] { prefix1 = prefix; });
}

void DualBarProgressBar::setProgressBarTitl2(const QString& prefix)
{
    onUiThread(this, [this, prefix] { prefix2 = prefix; });
}

void DualBarProgressBar::setProgress(QProgressBar* bar, const QString& prefix, int value, int maximum, bool title)
{
    // Example: value 30, maximum 120 and prefix "Reading" give a range of 0 to 120 and the text
    // "Reading " followed by ProgressCaption's caption for 30 of 120.
    if (maximum > 0) {
        bar->setRange(0, maximum);
        bar->setValue(value);
        QString caption = ProgressCaption::caption(value, maximum);
        if (!prefix.isEmpty())
            caption = prefix + QLatin1Char(' ') + caption;
        bar->setFormat(caption);
        if (title)
            setWindowTitle(caption);
    } else {
        // A range of 0 to 0 makes Qt draw a busy indicator, and the text is cleared.
        bar->setRange(0, 0);
        bar->setFormat(QString());
    }
}

void DualBarProgressBar::setProgress1(int value, int maximum)
{
    onUiThread(this, [this, value, maximum] { setProgress(bar1, prefix1, value, maximum, true); });
}

void DualBarProgressBar::setProgress2(int value, int maximum)
{
    onUiThread(this, [this, value, maximum] { setProgress(bar2, prefix2, value, maximum, false); });
}

void DualBarProgressBar::setIndeterminate(QProgressBar* bar, bool indeterminate)
{
    // Switching back restores 0 to 100 only when the bar was busy (maximum 0), so a bar with a
    // real range keeps it.
    if (indeterminate)
        bar->setRange(0, 0);
    else if (bar->maximum() == 0)
        bar->setRange(0, 100);
}

void DualBarProgressBar::setIndeterminateBoth(bool indeterminate)
{
    onUiThread(this, [this, indeterminate] {
        setIndeterminate(bar1, indeterminate);
        setIndeterminate(bar2, indeterminate);
    });
}

void DualBarProgressBar::setIndeterminate1(bool indeterminate)
{
    onUiThread(this, [this, indeterminate] { setIndeterminate(bar1, indeterminate); });
}

void DualBarProgressBar::setIndeterminate2(bool indeterminate)
{
    onUiThread(this, [this, indeterminate] { setIndeterminate(bar2, indeterminate); });
}

} // namespace zentrova
