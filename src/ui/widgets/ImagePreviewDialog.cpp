/*
 * Shows a list of pictures in a non-modal, self-deleting dialog whose black background surrounds a
 * SlidePane set in 10-pixel margins. showAt loads one file into the pane and, when the pane
 * reports the picture's size, asks SlideGeometry for the window's outer rectangle.
 * setOuterGeometry stores that rectangle and turns it into a client size by taking off the frame
 * margins. The constructor places the window from the screen alone, shows the first picture and
 * the window, then reapplies the stored rectangle. Mouse releases on the pane page forwards or
 * backwards through eventFilter.
 */
#include "widgets/ImagePreviewDialog.h"

#include "image/SlideGeometry.h"
#include "widgets/Resources.h"
#include "widgets/SlidePane.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace zentrova {

namespace {
QSize screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 1920 by 1080 when there is no primary screen, so the geometry always has a
    // size to work from.
    return screen ? screen->geometry().size() : QSize(1920, 1080);
}
} // namespace

ImagePreviewDialog::ImagePreviewDialog(const QStringList& list, QWidget* parent) : QDialog(parent), files(list)
{
    // Esc or the close button frees the dialog, so a pointer to it is not valid after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("No file loaded"));
    setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    slidePane = new SlidePane(this);
    slidePane->setTransEffect(0);
    slidePane->setToolTip(TOOL_TIP);
    // The pane's mouse presses and releases are handled in eventFilter.
    slidePane->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(slidePane);

    auto* closePane = new QAction(this);
    closePane->setObjectName(QStringLiteral("closePane"));
    closePane->setShortcut(QKeySequence(Qt::Key_Escape));
    closePane->setShortcutContext(Qt::WindowShortcut);
    connect(closePane, &QAction::triggered, this, &QDialog::close);
    addAction(closePane);

    // The first placement depends only on the screen; showAt(0) then refits it to the first
    // picture if that decodes.
    setOuterGeometry(SlideGeometry::initialPreviewWindow(screenSize(), SHARE_OF_SCREEN));
    showAt(0);
    show();
    setOuterGeometry(outer); // the frame is known once the window is shown
}

void ImagePreviewDialog::setOuterGeometry(const QRect& r)
{
    // The fitted size and place are the window's outside, frame included; the picture fits inside.
    outer = r;
    // Before the window has a handle the frame counts as zero, so the first call sizes the client
    // area to the whole rectangle.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(r.width() - frame.left() - frame.right(), r.height() - frame.top() - frame.bottom());
    move(r.topLeft());
}

void ImagePreviewDialog::showNext()
{
    // Clamped at the last file, so on the last picture it is loaded again rather than wrapping; an
    // empty list gives -1, which showAt never uses because it returns first.
    showAt(std::min(current + 1, int(files.size()) - 1));
}

void ImagePreviewDialog::showPrevious()
{
    // Clamped at 0: on the first picture the same picture is shown again.
    showAt(std::max(current - 1, 0));
}

void ImagePreviewDialog::showAt(int position)
{
    if (files.isEmpty())
        return;
    // The wait cursor covers the decode in setFile; nothing returns between here and the restore,
    // so each set is paired with a restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    current = position;
    // The title counts from one: position 0 of 5 files reads Image 1 of 5.
    setWindowTitle(QStringLiteral("Image %1 of %2").arg(current + 1).arg(files.size()));
    const std::optional<QSize> size = slidePane->setFile(files[current], current, int(files.size()));
    // An undecodable picture keeps the window's size: there is nothing to fit it to.
    if (size)
        setOuterGeometry(SlideGeometry::previewWindow(screenSize(), *size, SHARE_OF_SCREEN));
    QApplication::restoreOverrideCursor();
}

bool ImagePreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A click pages: the press alone does nothing, the release over the pane turns the page.
    if (watched == slidePane && event->type() == QEvent::MouseButtonPress)
        return true;
    // A release is consumed even when it ends outside the pane, so dragging off the pane before
    // letting go turns no page.
    if (watched == slidePane && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (slidePane->rect().contains(mouse->position().toPoint())) {
            if (mouse->button() == Qt::LeftButton)
                showNext();
            else
                showPrevious();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zentrova
