// Rescaling pictures: the fit rules as numbers, then real files written where the options say.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "rescale/Rescale.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

TEST(Rescale, FitRulesAndDirections)
{
    // Each case gives a source size, a fit rule, a direction and the size expected back, or
    // nullopt when the direction forbids the needed change; the expectations imply a default box
    // of 1024x768.
    struct Case {
        QSize source;
        ScaleOptions::Fit fit;
        ScaleOptions::Direction direction;
        std::optional<QSize> out;
    };
    // Worked: FIT on 3000x2000 takes the smaller of 1024/3000 and 768/2000, 0.3413, giving
    // 1024x682.67, cut to 682. WIDTH on 2000x3000 uses 1024/2000 = 0.512 for both sides, giving
    // 1536 high. DOWN_ONLY on 1280x900 gives 0.8 and 1024x720. 5000x1 at 1024/5000 would give a
    // height of 0.2, held at 1.
    const Case cases[] = {
        {{3000, 2000}, ScaleOptions::FIT, ScaleOptions::BOTH_DIRECTIONS, QSize(1024, 682)},
        {{2000, 3000}, ScaleOptions::FIT, ScaleOptions::BOTH_DIRECTIONS, QSize(512, 768)},
        {{2000, 3000}, ScaleOptions::LONG_SIDE, ScaleOptions::BOTH_DIRECTIONS, QSize(682, 1024)},
        {{3000, 2000}, ScaleOptions::LONG_SIDE, ScaleOptions::BOTH_DIRECTIONS, QSize(1024, 682)},
        {{2000, 3000}, ScaleOptions::WIDTH, ScaleOptions::BOTH_DIRECTIONS, QSize(1024, 1536)}, // beyond the box
        {{3000, 2000}, ScaleOptions::HEIGHT, ScaleOptions::BOTH_DIRECTIONS, QSize(1152, 768)},
        {{800, 600}, ScaleOptions::FIT, ScaleOptions::DOWN_ONLY, std::nullopt},
        {{1280, 900}, ScaleOptions::FIT, ScaleOptions::UP_ONLY, std::nullopt},
        {{800, 600}, ScaleOptions::FIT, ScaleOptions::UP_ONLY, QSize(1024, 768)},
        {{1280, 900}, ScaleOptions::FIT, ScaleOptions::DOWN_ONLY, QSize(1024, 720)},
        {{5000, 1}, ScaleOptions::FIT, ScaleOptions::BOTH_DIRECTIONS, QSize(1024, 1)}, // never a side of 0
    };
    for (const Case& c : cases) {
        ScaleOptions o;
        o.fit = c.fit;
        o.direction = c.direction;
        EXPECT_EQ(Rescale::scaledSize(c.source, o), c.out) << c.source.width() << "x" << c.source.height() << " fit " << c.fit;
    }
    ScaleOptions o;
    double s = 0;
    // The third argument receives the factor; for 2000x3000 under the default options the height
    // limit wins, 768/3000 = 0.256.
    Rescale::scaledSize({2000, 3000}, o, &s);
    EXPECT_DOUBLE_EQ(s, 0.256);
    const QImage grey = gradientImage({300, 200}, QImage::Format_Grayscale8);
    // 300x200 grows by 1024/300 to 1024x682, so the default options allow enlarging, and the
    // result must keep Format_Grayscale8 instead of being converted.
    const QImage scaled = Rescale::getScaledImage(grey, o);
    EXPECT_EQ(scaled.size(), QSize(1024, 682));
    EXPECT_EQ(scaled.format(), QImage::Format_Grayscale8) << "the source's pixel format";
}

TEST(Rescale, FilesGoWhereTheOptionsSayAndNothingIsReplaced)
{
    TempHome home;
    const QString one = writeImage(home.path() + "/p/a/IMG_1.JPEG", gradientImage({1600, 1200}));
    // Setting the time an hour back makes the later comparison fail if the output merely received
    // the current time.
    const QDateTime when = QFileInfo(one).lastModified().addSecs(-3600);
    FileUtil::setModificationTime(one, when);

    ScaleOptions copy;
    copy.format = ScaleOptions::JPG;
    copy.width = 800, copy.height = 600;
    Rescale::Result r = Rescale::scaleImageFile(one, copy);
    // With the default destination, the copy goes into a rescaled folder beside the source, named
    // after the target box with the chosen format's extension.
    ASSERT_EQ(r.output, home.path() + "/p/a/rescaled/IMG_1_800x600.jpg") << r.error.toStdString();
    EXPECT_EQ(QImageReader(*r.output).size(), QSize(800, 600));
    EXPECT_EQ(QFileInfo(*r.output).lastModified(), when) << "the source's time";

    // Into a chosen folder, in the picture's own format, under its folder's name; a second run writes nothing.
    const QString two = writeImage(home.path() + "/p/trip/IMG_2.jpeg", gradientImage({640, 480}));
    ScaleOptions chosen;
    chosen.destination = ScaleOptions::SELECTED_DIRECTORY;
    chosen.format = ScaleOptions::KEEP_ORIGINAL;
    chosen.outputDir = home.path() + "/out";
    chosen.deleteOriginal = true;
    r = Rescale::scaleImageFile(two, chosen);
    // The output sits under outputDir in a folder named after the source's parent, and the .jpeg
    // source is written as .jpg.
    ASSERT_EQ(r.output, home.path() + "/out/trip/IMG_2.jpg") << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(two)) << "deleted once its copy is written";
    const QByteArray first = readFile(*r.output);
    // The source is recreated with the same pixels, so the second run finds its output already
    // there; the byte comparison shows nothing was rewritten and deleteOriginal did not act.
    writeImage(two, gradientImage({640, 480}));
    r = Rescale::scaleImageFile(two, chosen);
    EXPECT_EQ(readFile(*r.output), first);
    EXPECT_TRUE(QFileInfo::exists(two)) << "nothing written, so the original stays";

    // Down only: unchanged but written under the scale part's name.
    ScaleOptions down;
    down.direction = ScaleOptions::DOWN_ONLY;
    const QString small = writeImage(home.path() + "/p/photo.jpg", gradientImage({800, 600}));
    r = Rescale::scaleImageFile(small, down);
    // 800x600 already fits 1024x768, so DOWN_ONLY keeps its size, yet the name still carries the
    // box and the default format writes .png.
    ASSERT_EQ(r.output, home.path() + "/p/rescaled/photo_1024x768.png");
    EXPECT_EQ(QImageReader(*r.output).size(), QSize(800, 600));

    // Keep original, copy and scale: a copy in the picture's format, never over it.
    ScaleOptions keep;
    keep.format = ScaleOptions::KEEP_ORIGINAL;
    // With subDirectory false, the copy lands beside the picture instead of inside rescaled.
    keep.subDirectory = false;
    const QByteArray before = readFile(small);
    r = Rescale::scaleImageFile(small, keep);
    EXPECT_EQ(r.output, home.path() + "/p/photo_1024x768.jpg");
    EXPECT_EQ(readFile(small), before);

    // In place: the picture itself, scaled.
    ScaleOptions inPlace;
    inPlace.destination = ScaleOptions::OVERWRITE_ORIGINAL;
    inPlace.format = ScaleOptions::KEEP_ORIGINAL;
    inPlace.width = 400, inPlace.height = 300;
    // OVERWRITE_ORIGINAL writes back to the source path, so the picture itself becomes 400x300.
    r = Rescale::scaleImageFile(small, inPlace);
    EXPECT_EQ(r.output, QFileInfo(small).absoluteFilePath());
    EXPECT_EQ(QImageReader(small).size(), QSize(400, 300));

    struct Bad {
        QString file;
        QString error;
    };
    const QString gif = home.path() + "/p/a.gif";
    // If no GIF writer is available, PNG bytes under the .gif name still test the extension check
    // that the expected error describes.
    ASSERT_TRUE(gradientImage({20, 20}).save(gif, "GIF") || gradientImage({20, 20}).save(gif, "PNG"));
    // README holds real JPEG bytes, so only its missing extension can cause the exact message
    // checked here.
    for (const Bad& b : {Bad{home.write("p/README", readFile(one)), "Invalid file name no extension found. Must be either png, jpeg, or jpg"},
                         Bad{gif, "Invalid file extension .gif. Supported extensions are png, jpeg, or jpg"}}) {
        r = Rescale::scaleImageFile(b.file, copy);
        EXPECT_EQ(r.output, std::nullopt);
        EXPECT_EQ(r.error, b.error);
    }
    // A .jpg that cannot be decoded yields an error that names the file.
    r = Rescale::scaleImageFile(home.write("p/broken.jpg", "no picture"), copy);
    EXPECT_TRUE(r.error.contains("broken.jpg")) << r.error.toStdString();
}
