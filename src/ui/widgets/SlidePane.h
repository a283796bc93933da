#pragma once

#include "event/BusyListener.h"
#include "event/ChangeListener.h"
#include "event/ListenerList.h"
#include "event/SlideDisplay.h"
#include "image/DecodeAhead.h"
#include "image/SlideGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <optional>

namespace zentrova {

class TransitionThreader;

// Shows one image scaled to fit on black, with optional captions, a 1:1 zoom under a pressed point and
// animated changes from one image to the next. setFile may run on any thread (the image loader, the slide
// timer); its state is guarded so a paint on the UI thread always sees one whole setFile or the other.
class SlidePane : public QWidget, public SlideDisplay, public BusyListener {
    Q_OBJECT
public:
    explicit SlidePane(QWidget* parent = nullptr);
    SlidePane(const QString& file, int index, QWidget* parent = nullptr);
    ~SlidePane() override;

    std::optional<QSize> setFile(const std::optional<QString>& file, int index = -1, int total = -1) override;
    std::optional<QString> getFile() const;
    // The decode-error line the pane shows, empty while it shows a picture.
    QString getDecodeError() const;
    QString getFileName() const;
    // The picture's size (its decode may be reduced to the pane: see getDecodedSize).
    std::optional<QSize> getCurrentImageSize() const;
    QSize getDecodedSize() const;
    // The picture as decoded for the pane (maybe reduced), upright; null when none is shown.
    QImage getCurrentImage() const;
    float getCurrentImageAspect() const;
    float getPaneAspect() const;

    void zoomTo(std::optional<QPoint> point);
    std::optional<QImage> getSubImageAt(int x, int y, QSize size) const;

    void setTransEffect(int effect);
    int getTransEffect() const;
    void setDoNotTransition(bool on);
    bool isDoNotTransition() const;
    bool isTransitioning() const override;

    void setShowAllCaptions(bool on) override;
    bool isShowAllCaptions() const;
    void setShowImageDimension(bool on);
    void setShowFileName(bool on);
    void setShowIndex(bool on) override;
    void setAddCaption(const std::optional<QString>& caption) override;
    void setCaptionFont(const QFont& font);
    void setCaptionColor(const QColor& colour);

    void setBusy(bool busy) override;
    void setWaiting(bool waiting);
    void requestRepaint() override;
    // Decodes the file on a worker for the pane's size, so showing it next takes no decode.
    void prefetch(const QString& file) override;

    void addChangeListener(ChangeListener* l) { listeners.add(l); }
    void removeChangeListener(ChangeListener* l) { listeners.remove(l); }

    // round(min + u × (max − min)) for u uniform in [0, 1).
    static int getRandomInt(int min, int max);

    // The animation's pace (5 ms steps, 250 ms for the fade), shortened by tests and benchmarks.
    void setStepDelays(int stepMs, int fadeStepMs);
    int getTransitionCount() const;
    float getPercent() const;
    // Told of every animation frame the worker posts (its percent), on the worker's thread.
    void setFrameObserver(std::function<void(float)> observer);
    // Waits until no transition worker runs (tests, closing).
    void waitForTransition();
    // Stops the animation and holds it at this percent, the previous picture kept (for looking at a frame).
    void holdTransitionAt(float percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TransitionThreader;
    struct State {
        QImage current, previous, zoom;
        QSize fullSize;    // the picture's upright size
        QSize paneSize;    // in device pixels, for the decode
        std::optional<QString> file;
        QString fileName = QStringLiteral("no file");
        int index = -1, total = -1;
        bool showDimension = false, showFileName = false, showIndex = false;
        std::optional<QString> extraCaption;
        QString readError, decodeError;
        int effect = 0;
        bool random = false;
        float percent = 0;
        int transitionCount = 0;
        float currentAspect = 0, previousAspect = 0, paneAspect = 0, currentScale = 0;
        bool transitioning = false, doNotTransition = true, landscape = false, drawn = false;
        float increment = 0.005f;
        int stepDelay = 5, fadeStepDelay = 250;
        quint64 generation = 0; // one per setFile: a worker of an older one leaves the state alone
        quint64 shownGeneration = 0; // the setFile whose decode `current` holds
    };
    void startTransition();
    // The box a picture is decoded for: the pane's device pixels, or the screen's before it is laid out.
    QSize decodeBox() const;
    // That part of the picture at 1:1 (decoded from the file when the pane shows a reduced picture).
    QImage pictureRegion(const QRect& region) const;
    void stopWorker();
    void notifyChanged();
    void postRepaint();
    void tellFrameObserver(float percent);

    QFont captionFont;
    QColor captionColour;
    QFont errorFont;
    mutable std::mutex lock;
    State s;

    std::mutex workerLock;
    std::unique_ptr<TransitionThreader> worker;
    // Indexes a big JPEG's rows in the background once it is shown, so a zoom deep in it decodes only
    // the rows it shows.
    void prepareZoom(const QString& file, QSize full);
    void stopIndexer();
    std::mutex indexerLock;
    std::thread indexer;
    std::atomic<bool> indexerCancel{false};
    // A picture decoded for a smaller pane is decoded again for the grown pane once its size has settled,
    // in the background; the reduced one is shown enlarged meanwhile.
    void sharpen();
    void stopSharpener();
    // The shown picture is a reduced decode that the pane now shows enlarged (call with `lock` held).
    bool shownEnlarged() const;
    bool sharpening = false, sharpenAgain = false; // under sharpenerLock
    QTimer* sharpenTimer = nullptr;
    std::mutex sharpenerLock;
    std::thread sharpener;
    std::atomic<bool> sharpenerCancel{false};
    std::function<void(float)> frameObserver; // guarded by lock
    ListenerList<ChangeListener> listeners;
    DecodeAhead ahead;
};

} // namespace zentrova
