// Photo paper and where a picture lies on it.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ImageIO.h"
#include "print/ImagePrinter.h"
#include "print/PageLayout.h"
#include "print/PrintPaper.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

TEST(PrintPaper, OptionsLabelsAndSizesInTwoLocales)
{
    const QStringList english = {
        "4 x 6 paper --- Scaled to fit",   "4 x 6 paper --- Cropped to fit",   "5 x 7 paper --- Scaled to fit",
        "5 x 7 paper --- Cropped to fit",  "8.5 x 11 paper --- Scaled to fit", "8.5 x 11 paper --- Cropped to fit",
    };
    EXPECT_EQ(PrintPaper::labels(QLocale(QLocale::English, QLocale::UnitedStates)), english);
    const QStringList german = PrintPaper::labels(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german[0], "4 x 6 paper --- Scaled to fit");
    EXPECT_EQ(german[5], "8,5 x 11 paper --- Cropped to fit");
    EXPECT_EQ(PrintPaper(3.25, 5, false).toString(QLocale::c()), "3.3 x 5 paper --- Scaled to fit") << "one fraction digit at most";

    const PrintPaper letter = PrintPaper::paperOptions()[4];
    EXPECT_EQ(letter.size(), QSizeF(612, 792));
    EXPECT_EQ(letter.imageableArea(), QRectF(0, 0, 612, 792)) << "no margins";
    EXPECT_EQ(letter.getPrinterResolution(), 72.0);
    EXPECT_FALSE(letter.isCroppedToFit());
}

TEST(PageLayout, PlacesPicturesAsTheTableSays)
{
    struct Case {
        QSize picture;
        int option;
        bool turned;
        double scale;
        QSizeF drawn;
        int x, y;
    };
    const Case cases[] = {
        {{3000, 2000}, 0, true, 0.144, {288, 432}, 0, 0},   // fills the 4 x 6 sheet exactly
        {{3000, 3000}, 0, false, 0.096, {288, 288}, 0, 0},  // square: not turned, the bottom 144 points empty
        {{3000, 3000}, 1, false, 0.144, {432, 432}, -71, 0}, // -71.99999999999997, toward zero
        {{2000, 3000}, 5, false, 0.306, {612, 918}, 0, -63},
        {{2000, 3000}, 4, false, 0.264, {528, 792}, 0, 0},  // top-left corner, the strip at the right
        {{4000, 3000}, 3, true, 0.126, {378, 504}, -9, 0},
        {{1000, 5000}, 0, false, 0.0864, {86.4, 432}, 0, 0}, // narrower than the page: the strip at the right
        {{5000, 1000}, 1, true, 0.288, {288, 1440}, 0, -504}, // turned, then cut at the top and the bottom
    };
    for (const Case& c : cases) {
        const PrintPaper& paper = PrintPaper::paperOptions()[c.option];
        SCOPED_TRACE(QString("%1x%2 on %3").arg(c.picture.width()).arg(c.picture.height()).arg(paper.toString(QLocale::c())).toStdString());
        const PageLayout::Placement p = PageLayout::place(c.picture, paper.size().width(), paper.size().height(), paper.isCroppedToFit());
        EXPECT_EQ(p.turned, c.turned);
        EXPECT_NEAR(p.scale, c.scale, 1e-12);
        EXPECT_NEAR(p.drawn().width(), c.drawn.width(), 1e-9);
        EXPECT_NEAR(p.drawn().height(), c.drawn.height(), 1e-9);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // Device pixels: a hair under a whole number is that number.
    EXPECT_EQ(PageLayout::place({3000, 3000}, 288, 432, true).pixels(300.0 / 72), QSize(1800, 1800));
}

TEST(PageLayout, TurningMapsEveryPixelAndKeepsTheFormat)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8, QImage::Format_RGB888}) {
        SCOPED_TRACE(int(format));
        const QImage source = gradientImage({5, 3}, format);
        const QImage turned = ImagePrinter::rotate90(source);
        ASSERT_EQ(turned.size(), QSize(3, 5));
        EXPECT_EQ(turned.format(), source.format());
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                EXPECT_EQ(turned.pixel(source.height() - 1 - y, x), source.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(TempHomeTest, APageIsDrawnUprightTurnedAndCut)
{
    // A camera picture stored on its side (orientation 6) is a portrait: it prints untouched by the turn.
    QImage stored(60, 40, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QByteArray jpeg;
    const QString plain = writeImage(home.path() + "/plain.jpg", stored);
    const QString sideways = home.write("sideways.jpg", withExif(readFile(plain), orientationTiff(6)));
    EXPECT_EQ(ImageIO::uprightSize(sideways), QSize(40, 60));
    EXPECT_EQ(ImageIO::uprightSize(home.write("junk.jpg", "junk")), QSize());

    // A landscape picture, left half red and right half green, on 4 x 6 cropped at 10 pixels per inch:
    // turned clockwise, the red half lands on top; the page is filled edge to edge.
    QImage halves(300, 200, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(150, 0, 150, 200, Qt::green);
    const QString landscape = writeImage(home.path() + "/landscape.png", halves);
    const PrintPaper paper = PrintPaper::paperOptions()[1];
    const ImagePrinter printer(landscape, paper, 10);
    ASSERT_TRUE(printer.isValid());
    QImage page(40, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(10 / 72.0, 10 / 72.0);
        EXPECT_TRUE(printer.print(painter, paper, 0));
    }
    EXPECT_EQ(page.pixelColor(20, 5), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(20, 55), QColor(Qt::green));
    EXPECT_EQ(page.pixelColor(0, 0), QColor(Qt::red)) << "no white margin";
    EXPECT_EQ(page.pixelColor(39, 59), QColor(Qt::green));

    const ImagePrinter broken(home.write("broken.png", "not a picture"), paper, 10);
    EXPECT_FALSE(broken.isValid());
    EXPECT_TRUE(broken.error().contains("broken.png")) << broken.error().toStdString();
    QPainter painter(&page);
    EXPECT_FALSE(broken.print(painter, paper, 0)) << "no picture, no page";
}
