#pragma once

#include <QWidget>

namespace zentrova {

// Centres a window on the primary screen (the splash, the About dialog and every progress window).
void centreOnScreen(QWidget* window);

// The base of the progress windows: borderless, always on top, centred on the screen. Workers drive them,
// so showing and closing may be asked from any thread; the window changes on the UI thread.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner, Qt::WindowType kind = Qt::Window);
    void showCentred();
    void closeLater();

protected:
    // Runs on the UI thread just before the window is centred and shown.
    virtual void beforeShow() {}
};

} // namespace zentrova
