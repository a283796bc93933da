/*
 * Shows one picture fitted on black. Its State is guarded by `lock`, so setFile can run on any
 * thread while paintEvent draws from a snapshot copied under that lock. setFile raises the
 * generation and probes the file. It then decodes at the pane's size, or takes a matching
 * DecodeAhead result, and starts a TransitionThreader whose progress paintEvent draws as the
 * chosen effect. Two background threads follow a shown picture: a sharpener decodes it again once
 * the pane has grown past its reduced decode, and an indexer prepares region reads of a large JPEG
 * for 1:1 zooms. The sharpener writes only while its generation is still the shown one; the
 * destructor stops the worker, the sharpener and the indexer in turn.
 */
#include "widgets/SlidePane.h"

#include "util/FileUtil.h"

#include "image/ImageIO.h"
#include "image/TransitionEffect.h"
#include "widgets/TransitionThreader.h"
#include "widgets/UiThread.h"
#include "util/Console.h"
#include "util/Names.h"
#include "thread/ParallelFor.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <QTextOption>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <system_error>

namespace zentrova {

using namespace TransitionEffect;

SlidePane::SlidePane(QWidget* parent) : QWidget(parent)
{
    captionFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    captionFont.setBold(true);
    captionFont.setPointSize(16);
    captionColour = QColor(192, 192, 192);
    errorFont = QApplication::font();
    errorFont.setBold(true);
    errorFont.setPointSize(24);
    setAutoFillBackground(false);
    // paintEvent fills its whole rectangle black first, so Qt need not erase the widget before
    // each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    sharpenTimer = new QTimer(this);
    sharpenTimer->setSingleShot(true);
    sharpenTimer->setInterval(250); // a window dragged larger settles first
    connect(sharpenTimer, &QTimer::timeout, this, &SlidePane::sharpen);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    // The decode-error line is drawn in the foreground colour: black on black would hide it.
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    setPalette(p);
}

SlidePane::SlidePane(const QString& file, int index, QWidget* parent) : SlidePane(parent)
{
    setFile(file, index);
}

SlidePane::~SlidePane()
{
    stopWorker();
    stopSharpener(); // not under sharpenerLock: the decode takes it on its way out
    // prepareZoom starts indexers under indexerLock, so holding it here keeps a new one from
    // starting while the last is joined.
    std::lock_guard guard(indexerLock);
    stopIndexer();
}

void SlidePane::stopSharpener()
{
    // The thread checks sharpenerCancel only after ImageIO::read returns, so the join waits out a
    // decode already running.
    if (sharpener.joinable()) {
        sharpenerCancel = true;
        sharpener.join();
    }
}

bool SlidePane::shownEnlarged() const
{
    // A reduced picture decoded at more than the reduction the pane now asks for is shown enlarged.
    const int wanted = ImageIO::reductionFor(s.fullSize, s.paneSize, 1.0);
    // Example: full width 6000 with wanted 2 needs (width + 1) × 2 ≤ 6000, so a 1500-wide decode
    // counts as enlarged and a 3000-wide one does not. A current left from an older setFile
    // (shownGeneration behind) or a full-size decode never counts.
    return s.file && !s.current.isNull() && s.shownGeneration == s.generation && s.current.size() != s.fullSize
           && qint64(s.current.width()) * wanted + wanted <= s.fullSize.width();
}

void SlidePane::sharpen()
{
    std::optional<QString> file;
    quint64 generation;
    {
        std::lock_guard guard(lock);
        if (!shownEnlarged())
            return;
        // The file and generation are copied so the decode runs without `lock`; the generation
        // later tells whether the picture is still the one shown.
        file = s.file;
        generation = s.generation;
    }
    // decodeBox takes `lock` itself, so it is called only after the scope above released it:
    // std::mutex is not recursive.
    const QSize box = decodeBox();
    std::lock_guard guard(sharpenerLock);
    if (sharpening) {
        sharpenAgain = true; // once the running decode ends; the UI thread never waits for one
        return;
    }
    stopSharpener(); // ended already (past its last use of the lock)
    sharpenerCancel = false;
    sharpening = true;
    try {
        // The file is captured by value; the thread touches State only under `lock`, after the
        // decode.
        sharpener = std::thread([this, file = *file, generation, box] {
            lowerThreadPriority();
            QString error;
            QSize full;
            QImage image = ImageIO::read(file, &error, box, &full, 1.0);
            // A cancelled sharpener still finishes its decode but drops the result.
            if (!image.isNull() && !sharpenerCancel) {
                bool replaced = false;
                {
                    std::lock_guard guard(lock);
                    // Only the picture it was decoded for, still shown (not another one, nor a changed file).
                    if (s.generation == generation && s.shownGeneration == generation && full == s.fullSize) {
                        // When previous shares current's image data (equal cache keys, as setFile
                        // leaves it for a first picture), it is replaced too, so drawing previous
                        // also shows the sharp decode.
                        if (s.previous.cacheKey() == s.current.cacheKey())
                            s.previous = image;
                        s.current = std::move(image);
                        replaced = true;
                    }
                }
                // postRepaint queues the update to the UI thread, since this runs on the sharpener
                // thread.
                if (replaced)
                    postRepaint();
            }
            std::lock_guard guard(sharpenerLock);
            sharpening = false;
            // A sharpen asked for while this decode ran is taken up now, through the timer, so the
            // pane's latest size is used.
            if (sharpenAgain && !sharpenerCancel) {
                sharpenAgain = false;
                // The timer lives on the UI thread and cannot be started from this one, so the
                // start is queued to it.
                QMetaObject::invokeMethod(sharpenTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
            }
        });
    } catch (const std::system_error&) {
        // std::thread throws std::system_error when no thread can be started; sharpening is
        // cleared so a later sharpen may try again.
        sharpening = false; // no thread to be had: the picture stays as it was decoded
    }
}

void SlidePane::stopIndexer()
{
    // Both callers hold indexerLock.
    if (indexer.joinable()) {
        indexerCancel = true;
        indexer.join();
    }
}

void SlidePane::prepareZoom(const QString& file, QSize full)
{
    // Below this a region read from the top is quick enough (about 50 ms for 12 MP).
    constexpr qint64 INDEXED_PIXELS = 20'000'000;
    constexpr int INDEX_AFTER_MS = 300;
    std::lock_guard guard(indexerLock);
    stopIndexer();
    // Example: 4000×3000 is 12,000,000 pixels, below the limit, so it is not indexed; 6000×4000 is
    // 24,000,000 and is indexed if its name is a JPEG's.
    if (qint64(full.width()) * full.height() < INDEXED_PIXELS || !Names::isJpegName(file))
        return;
    indexerCancel = false;
    try {
        indexer = std::thread([this, file] {
            lowerThreadPriority(); // behind the pictures being shown
            // Only a picture that stays a moment is indexed: stepping through big pictures reads each once.
            for (int waited = 0; waited < INDEX_AFTER_MS; waited += 10) {
                // Checked before each 10 ms sleep, so for a picture replaced within 300 ms nothing
                // is read and stopIndexer's join returns quickly.
                if (indexerCancel)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // The cancel flag is handed on so the indexing itself can also see a stop request.
            ImageIO::prepareRegionReads(file, &indexerCancel);
        });
    } catch (const std::system_error&) {
        // No thread to be had: zooms read from the picture's top, as without an index.
    }
}

void SlidePane::stopWorker()
{
    std::unique_ptr<TransitionThreader> old;
    {
        std::lock_guard guard(workerLock);
        // Ownership is taken under workerLock, so concurrent callers never stop the same worker
        // twice: one gets it, the others get null.
        old = std::move(worker);
    }
    if (old) {
        old->requestStop();
        old->wait();
    }
}

void SlidePane::waitForTransition()
{
    std::lock_guard guard(workerLock);
    // workerLock stays held through the wait, so startTransition cannot install a new worker until
    // this one ends.
    if (worker)
        worker->wait();
}

void SlidePane::holdTransitionAt(float percent)
{
    QImage keep;
    {
        std::lock_guard guard(lock);
        // previous is saved before the worker is stopped and put back after, so the held frame
        // shows this previous picture whatever the stopped worker left there.
        keep = s.previous;
    }
    stopWorker();
    {
        std::lock_guard guard(lock);
        s.previous = keep;
        s.percent = percent;
        // Clearing doNotTransition makes paintEvent draw the effect at this percent rather than
        // the plain picture.
        s.doNotTransition = false;
    }
    requestRepaint();
}

void SlidePane::postRepaint()
{
    // A queued invocation runs update on the widget's thread, so any thread may call this.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void SlidePane::requestRepaint()
{
    onUiThread(this, [this] { update(); });
}

void SlidePane::notifyChanged()
{
    listeners.notify([this](ChangeListener* l) { l->stateChanged(this); });
}

std::optional<QSize> SlidePane::setFile(const std::optional<QString>& file, int index, int total)
{
    {
        std::lock_guard guard(lock);
        s.decodeError.clear();
        // The generation rises before anything else changes, so a worker or sharpener of an
        // earlier setFile finds it moved on and leaves the state alone.
        ++s.generation;
        s.transitioning = true;
        s.file = file;
        s.fileName = file ? QFileInfo(*file).fileName() : QStringLiteral("not set");
        s.index = index;
        s.total = total;
        // The picture showing now becomes the one the transition starts from.
        s.previous = s.current;
        s.previousAspect = s.currentAspect;
        if (!file) {
            // No file: the pane goes blank at once, while previous keeps the last picture.
            s.current = QImage();
            s.transitioning = false;
        }
    }
    if (!file) {
        requestRepaint();
        return std::nullopt;
    }
    // Reading and decoding happen outside the lock, so painting goes on meanwhile. A pipe or device is
    // never opened: it could block.
    QString unreadable;
    if (QFileInfo::exists(*file) && !FileUtil::isRegularFile(*file)) {
        unreadable = QStringLiteral("Not a regular file");
    } else if (QFile probe(*file); !probe.open(QIODevice::ReadOnly)) {
        // Opening the file is the readability probe; a failed open leaves Qt's reason here.
        unreadable = probe.errorString();
    }
    if (!unreadable.isEmpty()) {
        {
            std::lock_guard guard(lock);
            s.readError = unreadable + QStringLiteral(": ") + *file;
            s.transitioning = false;
            // The picture that was showing stays, whole: a transition cut short here must not freeze half way.
            s.current = s.previous;
            s.previous = QImage();
            s.percent = 1.0f;
        }
        requestRepaint();
        return std::nullopt;
    }
    // Decoded at the size it is shown: the largest reduction that still covers the pane (a 1:1 zoom
    // decodes the pressed region from the file).
    const QSize box = decodeBox();
    QString error;
    QSize full;
    QImage image;
    // A decode made by prefetch is used when `ahead` yields one for this file and box; its error
    // comes along with it.
    if (std::optional<DecodeAhead::Result> decoded = ahead.take(*file, box)) {
        image = std::move(decoded->image);
        full = decoded->fullSize;
        error = decoded->error;
    } else {
        image = ImageIO::read(*file, &error, box, &full, 1.0); // just covering the pane
    }
    if (image.isNull()) {
        {
            std::lock_guard guard(lock);
            // paintEvent draws only the error line while decodeError is set; both images are
            // dropped as well.
            s.current = QImage();
            s.previous = QImage();
            s.decodeError = QStringLiteral("The image decoder returned no image for ") + *file;
            if (ImageIO::isBudgetRefusal(error)) // say why: the picture's size
                s.decodeError += QStringLiteral(" (") + error + QLatin1Char(')');
            s.transitioning = false;
        }
        // The line replaces the old picture at once, under the new file's title and captions.
        notifyChanged();
        requestRepaint();
        return std::nullopt;
    }
    bool enlarged;
    {
        std::lock_guard guard(lock);
        s.current = image;
        s.shownGeneration = s.generation;
        // A decode that reports no full size is taken to be the whole picture.
        s.fullSize = full.isValid() ? full : image.size();
        s.landscape = s.fullSize.width() > s.fullSize.height();
        // The picture's own proportions, not those of a reduced decode (which rounds its sides up).
        s.currentAspect = float(s.fullSize.height()) / float(s.fullSize.width());
        // With nothing shown before (a first picture, or after an unreadable or undecodable one),
        // previous is this picture itself, so startTransition finds both images set.
        if (s.previous.isNull()) {
            s.previous = s.current;
            s.previousAspect = s.currentAspect;
        }
        enlarged = shownEnlarged(); // the pane grew while it was decoded
    }
    // The start is queued because setFile may run off the UI thread, where the timer cannot be
    // started.
    if (enlarged)
        QMetaObject::invokeMethod(sharpenTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    startTransition();
    notifyChanged();
    requestRepaint();
    // Only a reduced decode gets an index: a full-size one already serves any 1:1 region from
    // memory.
    if (full.isValid() && full != image.size())
        prepareZoom(*file, full);
    // The picture's full size, or the decoded size when the decoder gave none.
    return full.isValid() ? full : image.size();
}

QSize SlidePane::decodeBox() const
{
    QSize box;
    {
        std::lock_guard guard(lock);
        box = s.paneSize;
    }
    // Example: before layout on a 1920×1080 screen at ratio 2 the box is 3840×2160; with no screen
    // it stays empty.
    if (box.isEmpty())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            box = screen->size() * screen->devicePixelRatio();
    return box;
}

void SlidePane::prefetch(const QString& file)
{
    ahead.request(file, decodeBox());
}

void SlidePane::startTransition()
{
    int effect;
    {
        std::lock_guard guard(lock);
        // Nothing to animate between: any running worker is left as it is.
        if (s.previous.isNull() || s.current.isNull())
            return;
        effect = s.effect;
    }
    stopWorker();
    // With no effect no worker runs; paintEvent draws the picture plainly and clears
    // transitioning.
    if (effect == TRANSITION_EFFECT_NONE) {
        postRepaint();
        return;
    }
    quint64 generation;
    {
        std::lock_guard guard(lock);
        generation = s.generation;
    }
    // The worker is given this setFile's generation, so once another setFile comes it can be told
    // apart as stale.
    auto fresh = std::make_unique<TransitionThreader>(this, generation);
    fresh->start(QThread::HighestPriority);
    // The worker is started before it is stored; stopWorker and waitForTransition see it only once
    // this assignment is made under workerLock.
    std::lock_guard guard(workerLock);
    worker = std::move(fresh);
}

std::optional<QString> SlidePane::getFile() const
{
    std::lock_guard guard(lock);
    return s.file;
}

QString SlidePane::getDecodeError() const
{
    std::lock_guard guard(lock);
    return s.decodeError;
}

QString SlidePane::getFileName() const
{
    std::lock_guard guard(lock);
    return s.fileName;
}

std::optional<QSize> SlidePane::getCurrentImageSize() const
{
    std::lock_guard guard(lock);
    if (s.current.isNull())
        return std::nullopt;
    return s.fullSize;
}

float SlidePane::getCurrentImageAspect() const
{
    std::lock_guard guard(lock);
    return s.currentAspect;
}

float SlidePane::getPaneAspect() const
{
    std::lock_guard guard(lock);
    return s.paneAspect;
}

QImage SlidePane::pictureRegion(const QRect& region) const
{
    QImage current;
    std::optional<QString> file;
    QSize full;
    {
        std::lock_guard guard(lock);
        current = s.current;
        file = s.file;
        full = s.fullSize;
    }
    if (current.isNull())
        return {};
    // Region coordinates are the full picture's pixels; when the decode is full size, or there is
    // no file to read, the region is cut from memory.
    if (current.size() == full || !file)
        return current.copy(region);
    // The pane shows a reduced decode: the region is decoded from the file at 1:1.
    QString error;
    // Decoded without `lock`, since reading the file takes time and paints must go on meanwhile.
    const QImage part = ImageIO::readRegion(*file, region, &error);
    if (part.isNull())
        Console::err(QStringLiteral("zoom: ") + error);
    return part;
}

std::optional<QImage> SlidePane::getSubImageAt(int x, int y, QSize size) const
{
    // x and y are the region's top-left in picture pixels; an empty result becomes nullopt.
    const QImage part = pictureRegion(QRect(QPoint(x, y), size));
    if (part.isNull())
        return std::nullopt;
    return part;
}

QSize SlidePane::getDecodedSize() const
{
    std::lock_guard guard(lock);
    return s.current.size();
}

QImage SlidePane::getCurrentImage() const
{
    std::lock_guard guard(lock);
    return s.current;
}

void SlidePane::zoomTo(std::optional<QPoint> point)
{
    if (!point) {
        std::lock_guard guard(lock);
        s.zoom = QImage();
    } else {
        // True 1:1 pixels of the picture, whatever reduction the pane shows.
        std::optional<QRect> region;
        quint64 generation;
        {
            std::lock_guard guard(lock);
            if (s.current.isNull())
                return;
            // The fit uses the full size here, so zoomRegion maps the pressed point to
            // full-picture pixels.
            const SlideGeometry::Fit fit = SlideGeometry::fit(width(), height(), s.currentAspect, s.fullSize);
            region = SlideGeometry::zoomRegion(*point, fit, s.fullSize);
            generation = s.generation;
        }
        if (!region)
            return;
        // pictureRegion takes `lock` itself and may decode from the file, so it runs with the lock
        // released.
        const QImage part = pictureRegion(*region);
        if (part.isNull())
            return;
        std::lock_guard guard(lock);
        if (s.generation != generation)
            return; // another picture came meanwhile: this region was of the old one
        s.zoom = part;
    }
    if (point) {
        QCursor::setPos(mapToGlobal(QPoint(width() / 2, height() / 2)));
        // The pointer's position is read back to see whether the move took; a hidden pane is not
        // reported.
        if (QCursor::pos() != mapToGlobal(QPoint(width() / 2, height() / 2)) && isVisible())
            Console::err(QStringLiteral("zoomTo: the pointer could not be moved"));
    }
    requestRepaint();
}

void SlidePane::setTransEffect(int effect)
{
    {
        std::lock_guard guard(lock);
        if (effect == TRANSITION_EFFECT_RANDOM) {
            s.random = true;
            // RANDOM picks one effect from 1 to 5 now. That effect stays until setTransEffect is
            // called again, while getTransEffect keeps reporting RANDOM.
            s.effect = getRandomInt(1, 5);
        } else {
            s.random = false;
            s.effect = effect;
        }
    }
    notifyChanged();
}

int SlidePane::getTransEffect() const
{
    std::lock_guard guard(lock);
    return s.random ? TRANSITION_EFFECT_RANDOM : s.effect;
}

void SlidePane::setDoNotTransition(bool on)
{
    std::lock_guard guard(lock);
    s.doNotTransition = on;
}

bool SlidePane::isDoNotTransition() const
{
    std::lock_guard guard(lock);
    return s.doNotTransition;
}

bool SlidePane::isTransitioning() const
{
    std::lock_guard guard(lock);
    return s.transitioning;
}

void SlidePane::setShowAllCaptions(bool on)
{
    std::lock_guard guard(lock);
    // All three flags are set together; isShowAllCaptions is true only when all three are on.
    s.showDimension = s.showFileName = s.showIndex = on;
}

bool SlidePane::isShowAllCaptions() const
{
    std::lock_guard guard(lock);
    return s.showDimension && s.showFileName && s.showIndex;
}

void SlidePane::setShowImageDimension(bool on)
{
    std::lock_guard guard(lock);
    s.showDimension = on;
}

void SlidePane::setShowFileName(bool on)
{
    std::lock_guard guard(lock);
    s.showFileName = on;
}

void SlidePane::setShowIndex(bool on)
{
    std::lock_guard guard(lock);
    s.showIndex = on;
}

void SlidePane::setAddCaption(const std::optional<QString>& caption)
{
    std::lock_guard guard(lock);
    s.extraCaption = caption;
}

void SlidePane::setCaptionFont(const QFont& font)
{
    std::lock_guard guard(lock);
    captionFont = font;
}

void SlidePane::setCaptionColor(const QColor& colour)
{
    std::lock_guard guard(lock);
    captionColour = colour;
}

void SlidePane::setBusy(bool busy)
{
    // When busy ends the cursor becomes the cross, whereas setWaiting returns to the arrow.
    onUiThread(this, [this, busy] { setCursor(busy ? Qt::WaitCursor : Qt::CrossCursor); });
}

void SlidePane::setWaiting(bool waiting)
{
    onUiThread(this, [this, waiting] { setCursor(waiting ? Qt::WaitCursor : Qt::ArrowCursor); });
}

int SlidePane::getRandomInt(int min, int max)
{
    const double u = QRandomGenerator::global()->generateDouble();
    // u lies in [0, 1), so the value before rounding lies in [min, max): for 1 and 5 it spans 1.0
    // to just under 5.0.
    return SlideGeometry::round(float(min + u * (max - min)));
}

void SlidePane::setStepDelays(int stepMs, int fadeStepMs)
{
    std::lock_guard guard(lock);
    s.stepDelay = stepMs;
    s.fadeStepDelay = fadeStepMs;
}

int SlidePane::getTransitionCount() const
{
    std::lock_guard guard(lock);
    return s.transitionCount;
}

float SlidePane::getPercent() const
{
    std::lock_guard guard(lock);
    return s.percent;
}

void SlidePane::setFrameObserver(std::function<void(float)> observer)
{
    std::lock_guard guard(lock);
    frameObserver = std::move(observer);
}

void SlidePane::tellFrameObserver(float percent)
{
    std::function<void(float)> observer;
    {
        std::lock_guard guard(lock);
        // The observer is copied under `lock` and called outside it, so it may call getters that
        // take `lock` without deadlocking.
        observer = frameObserver;
    }
    if (observer)
        observer(percent);
}

void SlidePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bool enlarged;
    {
        std::lock_guard guard(lock);
        // Device pixels: an 800×600 pane at ratio 1.5 decodes for 1200×900.
        s.paneSize = event->size() * devicePixelRatioF();
        enlarged = shownEnlarged();
    }
    // The single-shot timer restarts on each resize, so sharpen runs once, 250 ms after the last
    // one.
    if (enlarged)
        sharpenTimer->start();
}

void SlidePane::paintEvent(QPaintEvent*)
{
    // One consistent copy of the state; the images are shared, not copied.
    State v;
    QFont capFont;
    QColor capColour;
    {
        std::lock_guard guard(lock);
        // paneAspect is worked out on each paint from the widget's size; it is zero when either
        // side is zero.
        s.paneAspect = height() > 0 && width() > 0 ? float(height()) / float(width()) : 0;
        // The whole State is copied while locked; the drawing below reads only this copy, so other
        // threads may change s meanwhile.
        v = s;
        capFont = captionFont;
        capColour = captionColour;
    }
    const int W = width(), H = height();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);

    // A decode error replaces everything, captions included: nothing else is drawn.
    if (!v.decodeError.isEmpty()) {
        QFont f = QApplication::font();
        f.setBold(true);
        f.setPointSize(14);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics m(f);
        const int width = m.horizontalAdvance(v.decodeError);
        // Example: a 600-wide pane takes a line up to 580 pixels wide unbroken; a wider one is
        // wrapped within the same 10-pixel margins.
        if (width <= W - 20) {
            p.drawText(SlideGeometry::decodeErrorText(W, H, width, m.height()), v.decodeError);
        } else {
            // Wider than the pane (a long path, a refusal's reason): wrapped between words where it can be,
            // so all of it shows.
            QTextOption wrapped(Qt::AlignCenter);
            wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            p.drawText(QRectF(10, 0, W - 20, H), v.decodeError, wrapped);
        }
        return;
    }
    // Here the fit uses the decoded size, since the decoded image is what is scaled into r.
    const SlideGeometry::Fit fit = SlideGeometry::fit(W, H, v.currentAspect, v.current.size());
    const QRect r = fit.rect;
    if (!v.zoom.isNull()) {
        // The zoom is drawn unscaled from the fit's top-left; nothing else is drawn while it is
        // set.
        p.drawImage(r.topLeft(), v.zoom);
        return;
    }
    if (v.current.isNull())
        return;
    {
        std::lock_guard guard(lock);
        // currentScale is stored from this paint's fit, so it follows the last size painted.
        s.currentScale = fit.scale;
    }
    // The previous picture keeps its own fit, as its proportions may differ from the current
    // one's.
    const QRect pr = v.previous.isNull() ? QRect() : SlideGeometry::fit(W, H, v.previousAspect, v.previous.size()).rect;
    auto drawInto = [&p](const QImage& image, const QRect& target) {
        p.fillRect(target, Qt::black);
        p.drawImage(target, image);
    };
    bool plain = v.doNotTransition;
    if (!plain) {
        switch (v.effect) {
        case TRANSITION_EFFECT_NONE:
            plain = true;
            break;
        case TRANSITION_EFFECT_HORIZONTAL:
        case TRANSITION_EFFECT_VERTICAL:
            // The slides draw only the current picture, at the rectangle slideRect gives for this
            // percent and transitionCount; the rest keeps the black fill.
            drawInto(v.current, SlideGeometry::slideRect(r, v.percent, v.transitionCount, v.effect == TRANSITION_EFFECT_VERTICAL));
            break;
        case TRANSITION_EFFECT_INSIDE_OUT:
            if (!v.previous.isNull())
                drawInto(v.previous, pr);
            drawInto(v.current, SlideGeometry::insideOutRect(r, v.percent));
            break;
        case TRANSITION_EFFECT_OUTSIDE_IN:
            drawInto(v.current, r);
            if (!v.previous.isNull())
                drawInto(v.previous, SlideGeometry::outsideInRect(pr, v.percent));
            break;
        case TRANSITION_EFFECT_FADE:
            if (!v.previous.isNull())
                drawInto(v.previous, pr);
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // Fade: current is drawn over previous at opacity percent, so 0 shows only previous
            // and 1 covers it with current.
            p.setOpacity(v.percent);
            p.drawImage(r, v.current);
            p.restore();
            break;
        default:
            // An unknown effect value draws the picture whole.
            drawInto(v.current, r);
        }
    }
    if (plain) {
        drawInto(v.current, r);
        std::lock_guard guard(lock);
        // A plain draw shows the new picture completely, so the pane is no longer transitioning.
        s.transitioning = false;
    }

    if (!v.readError.isEmpty()) {
        p.setFont(errorFont);
        p.setPen(Qt::red);
        const QFontMetrics m(errorFont);
        p.drawText(SlideGeometry::readErrorText(W, H, m.horizontalAdvance(v.readError), m.ascent()), v.readError);
        std::lock_guard guard(lock);
        // The read error is cleared once drawn, so it shows on one paint only; the next paint
        // drops it.
        s.readError.clear();
    }

    p.setFont(capFont);
    p.setPen(capColour);
    const QFontMetrics m(capFont);
    if (v.showDimension) {
        const QString text = QStringLiteral("%1x%2").arg(v.fullSize.width()).arg(v.fullSize.height());
        p.drawText(SlideGeometry::imageSizeCaption(W, H, m.horizontalAdvance(text)), text);
    }
    if (v.showFileName)
        p.drawText(SlideGeometry::fileNameCaption(W, H, m.horizontalAdvance(v.fileName)), v.fileName);
    if (v.showIndex) {
        // The index is shown one-based: index 0 of 12 reads "1 of 12".
        const QString text = QStringLiteral("%1 of %2").arg(v.index + 1).arg(v.total);
        p.drawText(SlideGeometry::indexCaption(W, H), text);
    }
    // An empty extra caption is treated like none.
    if (v.extraCaption && !v.extraCaption->isEmpty())
        p.drawText(SlideGeometry::extraCaption(W, m.horizontalAdvance(*v.extraCaption), m.height()), *v.extraCaption);
}

} // namespace zentrova
