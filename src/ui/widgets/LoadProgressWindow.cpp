/*
 * Fills a 400 by 20 Tool window with one bar and hands each ProgressTarget call to the
 * user-interface thread through onUiThread. beforeShow makes the bar busy each time the window is
 * about to show. The value setters hide the window once a non-empty range reaches its maximum.
 */
#include "widgets/LoadProgressWindow.h"

#include "widgets/UiThread.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

LoadProgressWindow::LoadProgressWindow(QWidget* owner)
    : ProgressWindow(owner, Qt::Tool), progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("LoadProgressWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(progress);
    progress->setTextVisible(true);
    progress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; } QProgressBar { text-align: center; }"));
    setFixedSize(400, 20);
}

void LoadProgressWindow::beforeShow()
{
    progress->setRange(0, 0); // busy until the date tree reports
}

void LoadProgressWindow::setDeterminate(int minimum, int maximum, int value)
{
    onUiThread(this, [this, minimum, maximum, value] {
        progress->setRange(minimum, maximum);
        progress->setValue(value);
        // The non-empty range test keeps the busy range 0 to 0, where value 0 equals the maximum,
        // from counting as finished; range 0 to 200 with value 200 hides.
        if (maximum > minimum && value >= maximum)
            hide();
    });
}

void LoadProgressWindow::setValue(int value)
{
    onUiThread(this, [this, value] {
        progress->setValue(value);
        if (progress->maximum() > progress->minimum() && value >= progress->maximum())
            hide();
    });
}

void LoadProgressWindow::setIndeterminate(bool indeterminate)
{
    onUiThread(this, [this, indeterminate] {
        // Only switches into busy mode; false leaves the range alone until setDeterminate supplies
        // one.
        if (indeterminate)
            progress->setRange(0, 0);
    });
}

void LoadProgressWindow::setStringPainted(bool painted)
{
    onUiThread(this, [this, painted] { progress->setTextVisible(painted); });
}

} // namespace zentrova
