#pragma once

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;

namespace zentrova {

class SlidePane;

// A borderless window over the whole screen holding one picture pane: the slide show's and the full-screen
// viewer's. Its keys act while the window has the focus, wherever the focus lies in it. Deleted when closed.
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ViewerWindow(QWidget* parent = nullptr);

    SlidePane* pane() const { return slidePane; }
    // One row of the window's key table, under the action's name.
    QAction* bind(const char* name, const QList<QKeySequence>& keys, std::function<void()> act);
    // Takes the screen's size at (0, 0), shows, comes to the front and gives the pane the focus.
    void showOverScreen();

    // What the pane's mouse does: a press (true for the primary button), a wheel turn (positive towards
    // the user, in notches), and what closing the window does.
    std::function<void(bool primary)> onPress;
    std::function<void(int rotation)> onWheel;
    std::function<void()> onClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SlidePane* slidePane;
    int wheelRest = 0; // eighths of a degree not yet a whole notch (touchpads send small steps)
};

} // namespace zentrova
