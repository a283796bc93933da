/*
 * Exercises the slide viewer widgets end to end against real picture files written into a
 * temporary home: transitions and their frame counts, stopping a running transition worker, zoom,
 * thumbnails, the preview dialog, failing or oversized files, cursor states, and the loader
 * thread's coalescing of quick requests. Each `TEST_F` builds its pictures with `picture`,
 * `writeImage` or the fixture helpers, then drives a `SlidePane`, `ThumbnailPanel` or
 * `ImagePreviewDialog` and checks what it reports or what `grab()` paints. Tests that depend on
 * painting or resizing first show the widget and wait for it to be exposed.
 */
#include "ImageFixtures.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "image/ImageIO.h"
#include "image/SlideGeometry.h"
#include "image/TransitionEffect.h"
#include "widgets/ImagePreviewDialog.h"
#include "widgets/ImageLoaderThread.h"
#include "widgets/SlidePane.h"
#include "widgets/ThumbnailPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <mutex>

using namespace zentrova;
using namespace zentrova::test;
using namespace zentrova::TransitionEffect;

namespace {

// Records every percent that the pane's frame observer reports, so a test can count the frames of
// one transition and then reset the count with `take()`.
struct Frames {
    // Held by both the observer and `take()`, so a frame reported while `take()` clears the list
    // is neither lost nor counted twice.
    std::mutex lock;
    QList<float> percents;
    void attach(SlidePane& pane)
    {
        pane.setFrameObserver([this](float p) {
            std::lock_guard g(lock);
            percents << p;
        });
    }
    // Returns the number of frames recorded since the previous call and empties the list, so each
    // transition is counted on its own.
    int take()
    {
        std::lock_guard g(lock);
        const int n = int(percents.size());
        percents.clear();
        return n;
    }
};

// Counts change notifications; the count is atomic, so `stateChanged` may be called from any
// thread while the test reads it.
struct Counter : ChangeListener {
    std::atomic<int> changes{0};
    void stateChanged(QObject*) override { ++changes; }
};

class Viewer : public TempHomeTest {
protected:
    // Writes a solid-colour RGB32 picture of the given size into the temporary home and returns
    // the path that `writeImage` reports.
    QString picture(const QString& name, QSize size, QColor colour = Qt::blue)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return writeImage(home.path() + "/" + name, image);
    }
};

} // namespace

TEST_F(Viewer, TransitionsCountTheirFrames)
{
    const QString a = picture("a.png", {40, 30}, Qt::red), b = picture("b.png", {40, 30}, Qt::green);
    SlidePane pane;
    pane.resize(200, 150);
    // Zero step delays let the whole transition run without waiting, so the test sees every frame
    // quickly.
    pane.setStepDelays(0, 0);
    pane.setDoNotTransition(false);
    Frames frames;
    frames.attach(pane);
    Counter changes;
    pane.addChangeListener(&changes);
    // The same listener is registered twice, and the final check only asks for a lower bound on
    // the number of notifications.
    pane.addChangeListener(&changes);

    for (int effect : {TRANSITION_EFFECT_HORIZONTAL, TRANSITION_EFFECT_VERTICAL, TRANSITION_EFFECT_INSIDE_OUT, TRANSITION_EFFECT_OUTSIDE_IN}) {
        pane.setTransEffect(effect);
        // The effect value's parity picks which of the two pictures is loaded.
        pane.setFile(effect % 2 ? a : b);
        pane.waitForTransition();
        EXPECT_EQ(frames.take(), 201) << "effect " << effect << ": 200 steps, then one at exactly 1";
        EXPECT_FLOAT_EQ(pane.getPercent(), 1.0f);
    }
    EXPECT_EQ(pane.getTransitionCount(), 4) << "the count's parity picks the next slide's side";

    pane.setTransEffect(TRANSITION_EFFECT_FADE);
    pane.setFile(a);
    pane.waitForTransition();
    EXPECT_EQ(frames.take(), 20) << "19 steps of 0.05, then 1";

    SlidePane fresh;
    fresh.setTransEffect(TRANSITION_EFFECT_FADE);
    fresh.setStepDelays(0, 0);
    Frames none;
    none.attach(fresh);
    fresh.setFile(a); // no previous picture: it fades from itself, so nothing animates
    fresh.waitForTransition();
    EXPECT_EQ(none.take(), 0);
    EXPECT_FALSE(fresh.isTransitioning());
    // Across the five transitions above, at least ten change notifications are expected in total.
    EXPECT_GE(changes.changes.load(), 10);
}

TEST_F(Viewer, ASecondSetFileStopsTheRunningWorker)
{
    const QString a = picture("a.png", {40, 30}, Qt::red), b = picture("b.png", {40, 30}, Qt::green), c = picture("c.png", {40, 30});
    SlidePane pane;
    pane.setTransEffect(TRANSITION_EFFECT_FADE);
    pane.setFile(a);
    // A long second delay makes the fade from a to b still be running when c arrives.
    pane.setStepDelays(5, 60000); // a fade that would take nearly 20 minutes
    pane.setFile(b);
    ASSERT_TRUE(pane.isTransitioning());
    // With the long delay gone, the transition to c finishes quickly once the stalled worker has
    // been stopped; the 30 second bound shows that the first fade did not run to its end.
    pane.setStepDelays(5, 0);
    QElapsedTimer clock;
    clock.start();
    pane.setFile(c);
    pane.waitForTransition();
    EXPECT_LT(clock.elapsed(), 30000);
    // Only the transition to c completes, because the fade to b was interrupted.
    EXPECT_EQ(pane.getTransitionCount(), 1) << "the stopped fade never completed";
    EXPECT_FALSE(pane.isTransitioning());
}

TEST_F(Viewer, EffectsRandomChoicesAndFailures)
{
    SlidePane pane;
    pane.setTransEffect(TRANSITION_EFFECT_RANDOM);
    EXPECT_EQ(pane.getTransEffect(), TRANSITION_EFFECT_RANDOM);
    pane.setTransEffect(TRANSITION_EFFECT_INSIDE_OUT);
    EXPECT_EQ(pane.getTransEffect(), TRANSITION_EFFECT_INSIDE_OUT);

    // Index 0 is kept, so a draw below the requested range would show up as a nonzero `counts[0]`.
    int counts[5] = {};
    for (int i = 0; i < 20000; ++i)
        ++counts[SlidePane::getRandomInt(1, 4)];
    EXPECT_EQ(counts[0], 0);
    // The ends are expected half as often as the middle values: of 20000 draws, about 3333 for
    // each of 1 and 4 and about 6667 for each of 2 and 3, each within ±400.
    for (int ends : {1, 4})
        EXPECT_NEAR(counts[ends] / 20000.0, 1.0 / 6, 0.02) << ends;
    for (int middle : {2, 3})
        EXPECT_NEAR(counts[middle] / 20000.0, 1.0 / 3, 0.02) << middle;

    pane.setTransEffect(TRANSITION_EFFECT_NONE);
    const QString junk = home.write("junk.jpg", "\xFF\xD8\xFF not really");
    // A file with unreadable contents, a missing file and no file at all all give an empty size,
    // and none of them starts a transition.
    EXPECT_FALSE(pane.setFile(junk).has_value());
    EXPECT_FALSE(pane.isTransitioning());
    EXPECT_FALSE(pane.getCurrentImageSize().has_value());
    EXPECT_FALSE(pane.setFile(home.path() + "/missing.jpg").has_value());
    EXPECT_FALSE(pane.isTransitioning());
    EXPECT_FALSE(pane.setFile(std::nullopt).has_value());
    EXPECT_EQ(pane.getFileName(), "not set");

    const QString ok = picture("ok.png", {30, 20});
    EXPECT_EQ(pane.setFile(ok, 2, 9), QSize(30, 20));
    EXPECT_EQ(pane.getFileName(), "ok.png");
    // The aspect is height over width: 20 / 30 ≈ 0.667.
    EXPECT_FLOAT_EQ(pane.getCurrentImageAspect(), 20.0f / 30.0f);
    pane.setShowAllCaptions(true);
    EXPECT_TRUE(pane.isShowAllCaptions());
    pane.setShowFileName(false);
    // Turning off the file name caption also turns off the show-all-captions state.
    EXPECT_FALSE(pane.isShowAllCaptions());
}

TEST_F(Viewer, ZoomShowsTheRegionUnderThePressAtOneToOne)
{
    const QImage gradient = gradientImage({400, 300});
    const QString path = writeImage(home.path() + "/g.png", gradient);
    SlidePane pane;
    pane.resize(200, 150);
    pane.setTransEffect(TRANSITION_EFFECT_NONE);
    pane.setFile(path);
    // The 400 x 300 picture fills the 200 x 150 pane at half size, so the press at pane point
    // (100, 75) lies over picture point (200, 150). The 1:1 view centred there spans picture
    // columns 100 to 299 and rows 75 to 224, which the two corner pixels check.
    pane.zoomTo(QPoint(100, 75)); // the centre of a picture shown at half size
    const QImage shot = pane.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), gradient.pixel(100, 75));
    EXPECT_EQ(shot.pixel(199, 149), gradient.pixel(299, 224));
    pane.zoomTo(std::nullopt);
    const QImage plain = pane.grab().toImage();
    // Unzoomed, the pane's corner pixel shows the scaled-down picture, not the 1:1 pixel.
    EXPECT_NE(plain.pixel(0, 0), gradient.pixel(100, 75));
    // The sub-image is taken in picture coordinates, so its first pixel is the picture's pixel
    // (10, 20).
    EXPECT_EQ(pane.getSubImageAt(10, 20, {5, 5})->pixel(0, 0), gradient.pixel(10, 20));
}

TEST_F(Viewer, ThumbnailsHaveTheirLongerSideAndKeepTheOldOneOnFailure)
{
    ThumbnailPanel panel(200);
    panel.setFile(picture("wide.jpg", {3000, 2000}));
    // The longer side becomes 200 and the other side keeps the aspect: 2000 × 200 / 3000 ≈ 133.3,
    // which gives 133.
    EXPECT_EQ(panel.thumbnail().size(), QSize(200, 133));
    EXPECT_EQ(panel.thumbnail().format(), QImage::Format_RGB888);
    panel.setFile(picture("tall.jpg", {2000, 3000}));
    EXPECT_EQ(panel.thumbnail().size(), QSize(133, 200));
    panel.setFile(home.write("bad.jpg", "\xFF\xD8\xFF junk"));
    // A file that cannot be decoded leaves the previous thumbnail in place, while clearing the
    // file with nullopt empties it.
    EXPECT_EQ(panel.thumbnail().size(), QSize(133, 200));
    panel.setFile(std::nullopt);
    EXPECT_TRUE(panel.thumbnail().isNull());
}

TEST_F(Viewer, PreviewPagesWithClicksAndClosesWithEscape)
{
    const QStringList files = {picture("1.png", {40, 30}), picture("2.png", {30, 40}), picture("3.png", {40, 40})};
    QPointer<ImagePreviewDialog> dialog = new ImagePreviewDialog(files);
    EXPECT_EQ(dialog->windowTitle(), "Image 1 of 3");
    // The outside of the window, frame included, takes the fitted size and place.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // `SlideGeometry::previewWindow` is given the primary screen's size, the first picture's size
    // and 0.8, and the window frame must match its result.
    EXPECT_EQ(dialog->frameGeometry(), SlideGeometry::previewWindow(screen.size(), {40, 30}, 0.8f));
    EXPECT_EQ(dialog->pane()->toolTip(), "<Esc> to close and left click for next and right click for previous image");
    QTest::mousePress(dialog->pane(), Qt::LeftButton);
    EXPECT_EQ(dialog->windowTitle(), "Image 1 of 3") << "a press alone does not page";
    QTest::mouseRelease(dialog->pane(), Qt::LeftButton);
    EXPECT_EQ(dialog->windowTitle(), "Image 2 of 3") << "the click does";
    QTest::mouseClick(dialog->pane(), Qt::RightButton);
    QTest::mouseClick(dialog->pane(), Qt::RightButton);
    EXPECT_EQ(dialog->windowTitle(), "Image 1 of 3");
    QTest::mouseClick(dialog->pane(), Qt::LeftButton);
    QTest::mouseClick(dialog->pane(), Qt::LeftButton);
    EXPECT_EQ(dialog->windowTitle(), "Image 3 of 3");
    QTest::mouseClick(dialog->pane(), Qt::LeftButton);
    // A left click on the last image stays on it; paging does not wrap around.
    EXPECT_EQ(dialog->windowTitle(), "Image 3 of 3");
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape closes the dialog; after the event loop spins once, deferred deletions are delivered,
    // so the `QPointer` goes null if the close deleted the dialog.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // With an empty list, the dialog still builds and shows the no-file title; it is deleted by
    // hand here because it is never closed.
    QPointer<ImagePreviewDialog> empty = new ImagePreviewDialog({});
    EXPECT_EQ(empty->windowTitle(), "No file loaded");
    delete empty;
}

TEST_F(Viewer, HorizontalSlidesEnterFromTheSideTheCountsParityPicks)
{
    const QString a = picture("a.png", {200, 150}, Qt::red), b = picture("b.png", {200, 150}, Qt::green);
    SlidePane pane;
    pane.resize(200, 150);
    pane.setTransEffect(TRANSITION_EFFECT_HORIZONTAL);
    // A 60 second step delay keeps the transition from moving on its own, so `holdTransitionAt`
    // can freeze it halfway for a screenshot.
    pane.setStepDelays(60000, 60000);
    pane.setFile(a);
    pane.holdTransitionAt(0.5f); // count 0: even, the picture comes in from the left
    QImage shot = pane.grab().toImage();
    // At 0.5 with an even count, the left half of the 200-pixel-wide pane shows the new red
    // picture and the right half is still black.
    EXPECT_EQ(shot.pixel(50, 75), QColor(Qt::red).rgb());
    EXPECT_EQ(shot.pixel(150, 75), QColor(Qt::black).rgb());

    pane.setStepDelays(0, 0);
    pane.setFile(b);
    pane.waitForTransition();
    // The quick transition to b raises the count to 1, so the next slide enters from the other
    // side.
    ASSERT_EQ(pane.getTransitionCount(), 1);
    pane.setStepDelays(60000, 60000);
    pane.setFile(a);
    pane.holdTransitionAt(0.5f); // count 1: odd, from the right
    shot = pane.grab().toImage();
    EXPECT_EQ(shot.pixel(50, 75), QColor(Qt::black).rgb());
    EXPECT_EQ(shot.pixel(150, 75), QColor(Qt::red).rgb());
}

namespace {
// Counts paint events on the widget it filters; returning false lets each event reach the widget
// as usual.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Fraction of the screenshot's pixels that exactly equal the colour, e.g. 24000 matching pixels
// out of 200 × 150 = 30000 gives 0.8.
double shareOf(const QImage& shot, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixel(x, y) == colour;
    return double(n) / (shot.width() * shot.height());
}
} // namespace

TEST_F(Viewer, AFailingFileDuringATransitionLeavesAWholePictureOrTheErrorLine)
{
    const QString a = picture("a.png", {200, 150}, Qt::red), b = picture("b.png", {200, 150}, Qt::green);
    SlidePane pane;
    pane.resize(200, 150);
    pane.setTransEffect(TRANSITION_EFFECT_HORIZONTAL);
    pane.setStepDelays(0, 0);
    pane.setFile(a);
    pane.waitForTransition();
    pane.setStepDelays(20, 20);
    pane.setFile(b);
    // With 20 ms steps, 200 ms is only a few steps into the slide, so the transition is still
    // running.
    QTest::qWait(200); // a few percent in
    ASSERT_TRUE(pane.isTransitioning());
    pane.setFile(home.path() + "/gone.png"); // cannot be read: the picture that was coming in stays, whole
    pane.waitForTransition();
    EXPECT_FALSE(pane.isTransitioning());
    // Green must cover more than 80% of the pane once the failed load has ended the transition.
    EXPECT_GT(shareOf(pane.grab().toImage(), QColor(Qt::green).rgb()), 0.8);

    // An undecodable file shows the decode-error line at once, not the old picture under its name.
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.setStepDelays(20, 20);
    pane.setFile(a);
    QTest::qWait(100);
    PaintCounter counter;
    // The filter is installed only now, so it counts just the paints that follow the junk file.
    pane.installEventFilter(&counter);
    pane.setFile(home.write("junk.png", "not a picture"));
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }, 5000));
    EXPECT_EQ(pane.getFileName(), "junk.png");
    // Almost no red may remain, so the old picture is not left on screen under the new name.
    EXPECT_LT(shareOf(pane.grab().toImage(), QColor(Qt::red).rgb()), 0.01);
}

TEST_F(Viewer, ThePaneIsCrosshairOnlyOnceIdle)
{
    SlidePane pane;
    EXPECT_EQ(pane.cursor().shape(), Qt::ArrowCursor);
    pane.setBusy(true);
    // The cursor change is awaited rather than read at once, because it may not be applied
    // straight away.
    EXPECT_TRUE(waitUntil([&] { return pane.cursor().shape() == Qt::WaitCursor; }));
    pane.setBusy(false);
    EXPECT_TRUE(waitUntil([&] { return pane.cursor().shape() == Qt::CrossCursor; }));
}

TEST_F(Viewer, ANamedPipeIsNeverOpened)
{
    const QString pipe = home.path() + "/a.jpg";
    // `mkfifo` creates a named pipe with a picture's extension. Opening it for reading would block
    // until some writer appears, so both the pane and the thumbnail must reject it without opening
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    SlidePane pane;
    EXPECT_FALSE(pane.setFile(pipe).has_value()) << "refused at once (a blocking open never returns)";
    ThumbnailPanel thumbnail(200);
    thumbnail.setFile(pipe);
    EXPECT_TRUE(thumbnail.thumbnail().isNull());
}

TEST_F(Viewer, APictureOverTheDecodeBudgetShowsTheErrorLineWithItsSize)
{
    const QString big = picture("big.png", {1000, 1000});
    // A 1 MiB budget is far below the 1000 × 1000 picture's 4 MB decode, at 4 bytes per pixel for
    // the RGB32 file.
    ImageIO::setDecodeBudget(1 << 20);
    SlidePane pane;
    EXPECT_FALSE(pane.setFile(big).has_value());
    // The budget is set back to 0 straight after the refused load, so the later load in this test
    // runs under the default budget.
    ImageIO::setDecodeBudget(0);
    EXPECT_EQ(pane.getDecodeError(), "The image decoder returned no image for " + big
                                         + " (the picture is 1000 x 1000 pixels: 4 MB to decode, more than the 1 MB a picture may use)");
    EXPECT_EQ(pane.setFile(big), QSize(1000, 1000)) << "within the default budget it shows";
    EXPECT_TRUE(pane.getDecodeError().isEmpty());
}

TEST_F(Viewer, APaneThatGrowsDecodesItsPictureAgainForItsNewSize)
{
    const QString path = writeImage(home.path() + "/g.jpg", gradientImage({3200, 2400}));
    SlidePane pane;
    pane.setTransEffect(TRANSITION_EFFECT_NONE);
    pane.resize(400, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_EQ(pane.setFile(path), QSize(3200, 2400));
    // A 3200 x 2400 picture in a 400 x 300 pane is expected to be decoded at under 800 pixels
    // wide, not at full size.
    const int small = pane.getDecodedSize().width();
    EXPECT_LT(small, 800);
    pane.resize(1600, 1200);
    // After the pane grows, it must decode again at least as wide as its new width in device
    // pixels; `waitUntil` allows up to 5 seconds for this to happen.
    EXPECT_TRUE(waitUntil([&] { return pane.getDecodedSize().width() >= 1600 * pane.devicePixelRatioF(); }, 5000))
        << "still " << pane.getDecodedSize().width() << " pixels wide";
    const QImage sharp = pane.getCurrentImage();
    // The sharper decode must match `ImageIO::read` of the file at that size and a scale of 1.0,
    // pixel for pixel.
    EXPECT_EQ(pixelDifferences(sharp.convertToFormat(QImage::Format_RGB32),
                               ImageIO::read(path, nullptr, sharp.size(), nullptr, 1.0).convertToFormat(QImage::Format_RGB32)),
              "");
    pane.resize(400, 300); // smaller: the sharper picture serves
    QTest::qWait(400);
    // Shrinking back must not decode again: the same cache key means the pane keeps the very image
    // it already has.
    EXPECT_EQ(pane.getCurrentImage().cacheKey(), sharp.cacheKey());
}

TEST_F(Viewer, AHeaderClaimingMoreThanItsBytesShowsTheErrorLineWithTheClaim)
{
    const QString jpegSource = writeImage(home.path() + "/s.jpg", gradientImage({640, 480}));
    const QString pngSource = writeImage(home.path() + "/s.png", gradientImage({64, 64}));
    // Each case pairs a file whose header was rewritten to claim a huge size with the size text
    // that the error line must quote.
    const struct {
        QString path;
        const char* claim;
    } cases[] = {
        {home.write("lie.jpg", claimingSize(readFile(jpegSource), 65000, 65000)), "65000 x 65000"},
        {home.write("lie.png", claimingSize(readFile(pngSource), 60000, 60000)), "60000 x 60000"},
    };
    SlidePane pane;
    pane.resize(400, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(pane.setFile(c.path).has_value());
        // Only the start of the message is checked; the text after "more than its " is not pinned
        // down.
        EXPECT_TRUE(pane.getDecodeError().startsWith("The image decoder returned no image for " + c.path + " (the picture claims to be "
                                                     + c.claim + " pixels, more than its "))
            << pane.getDecodeError().toStdString();
    }
}

TEST(ImageLoader, ARunOfQuickSelectionsShowsAtMostTheFirstAndTheLast)
{
    std::mutex lock;
    QStringList shown;
    // Each call records the file name and then sleeps 60 ms, so while it runs, several 5 ms-spaced
    // requests pile up.
    ImageLoaderThread loader([&](const QString& f) {
        {
            std::lock_guard g(lock);
            shown << f;
        }
        QThread::msleep(60); // as long as a decode
    });
    loader.start();
    for (int i = 0; i < 20; ++i) {
        loader.loadFile(QString::number(i));
        QThread::msleep(5);
    }
    EXPECT_TRUE(waitUntil([&] {
        std::lock_guard g(lock);
        return !shown.isEmpty() && shown.last() == "19";
    }));
    // The extra 100 ms lets any late call land before the list is counted.
    QThread::msleep(100);
    std::lock_guard g(lock);
    // Twenty requests spread over about 100 ms, each taking 60 ms to handle, must collapse to at
    // most the first and the last.
    EXPECT_LE(shown.size(), 2) << shown.join(' ').toStdString();
    EXPECT_EQ(shown.first(), "0") << "the first is shown at once, not at a later tick";
}

TEST_F(Viewer, ThePaneDecodesAtTheSizeItShowsAndZoomsToTheWholePicturesPixels)
{
    struct Case {
        QString path;
        QSize size;
    };
    const Case cases[] = {
        {writeImage(home.path() + "/gradient.jpg", gradientImage({3200, 2400})), {3200, 2400}},
        {largePicture(home.path() + "/huge.jpg", {11648, 8736}), {11648, 8736}},
        {largePicture(home.path() + "/frame.png", {7360, 4912}), {7360, 4912}},
        {largePicture(home.path() + "/deep.png", {6000, 4000}, QImage::Format_RGBA64), {6000, 4000}},
    };
    SlidePane pane;
    pane.resize(400, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.setTransEffect(TRANSITION_EFFECT_NONE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(pane.setFile(c.path), c.size) << "the picture's own size";
        const QSize decoded = pane.getDecodedSize();
        EXPECT_LT(decoded.width(), c.size.width()) << "a reduced decode for a 400 x 300 pane";
        // The reduced decode must still be at least as wide as the pane's 400 pixels in device
        // pixels.
        EXPECT_GE(decoded.width(), 400 * pane.devicePixelRatioF());
        const QImage whole = ImageIO::read(c.path).convertToFormat(QImage::Format_RGB32);
        // Near the top-left corner and near the bottom-right one, the zoom shows the whole decode's own
        // pixels; for a big JPEG once from the file's top and once from its row index.
        for (bool indexed : {false, true}) {
            // The indexed pass runs only when region reads can be prepared for the file; otherwise
            // it is skipped.
            if (indexed && !ImageIO::prepareRegionReads(c.path))
                continue;
            // The picture fills the pane's width or height; the zoom is drawn where it is.
            const QRect shown = SlideGeometry::fit(400, 300, float(c.size.height()) / float(c.size.width()), c.size).rect;
            for (const bool nearEnd : {false, true}) {
                SCOPED_TRACE(QString("%1, %2").arg(nearEnd ? "bottom right" : "top left").arg(indexed ? "indexed" : "plain").toStdString());
                // Pressing 3 pixels inside a corner of the drawn picture should zoom to the
                // matching corner of the full picture at 1:1.
                pane.zoomTo(nearEnd ? shown.bottomRight() - QPoint(3, 3) : shown.topLeft() + QPoint(3, 3));
                const QImage shot = pane.grab().toImage();
                // Near the bottom right, the expected region ends at the picture's own corner;
                // e.g. for 3200 x 2400 shown at 400 x 300, it starts at (2800, 2100).
                const QPoint origin = nearEnd ? QPoint(c.size.width() - shown.width(), c.size.height() - shown.height()) : QPoint(0, 0);
                EXPECT_EQ(pixelDifferences(shot.copy(shown), whole.copy(QRect(origin, shown.size()))).toStdString(), "");
                pane.zoomTo(std::nullopt);
            }
        }
    }
}
