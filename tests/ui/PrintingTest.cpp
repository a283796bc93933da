// The batches, printing to PDF files checked by an independent renderer, and the print preview.
#include "FakeHost.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "features/batch/BatchController.h"
#include "features/print/PrintController.h"
#include "features/print/PrintPreviewDialog.h"
#include "widgets/ImagePreviewDialog.h"
#include "widgets/WidgetPrompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// A picture in bands of colour across its width (each band: a colour and its width in pixels).
QImage bands(int height, const QList<QPair<QColor, int>>& list)
{
    int width = 0;
    for (const auto& b : list)
        width += b.second;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    int x = 0;
    for (const auto& b : list) {
        painter.fillRect(x, 0, b.second, height, b.first);
        x += b.second;
    }
    return image;
}

// Near enough for a colour that went through JPEG and a resample.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40
           && std::abs(actual.blue() - expected.blue()) < 40;
}

class Printing : public TempHomeTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            items[std::size_t(i)] = {menu.addAction("mark"), menu.addAction("run"), menu.addAction("view"), menu.addAction("clear")};
        printing.setPrintDialog([this](QPrinter& printer, QWidget*, int pages) {
            ++dialogs;
            lastPages = pages;
            if (range) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(range->first, range->second);
            }
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString picture(const QString& name, const QImage& image) { return writeImage(home.path() + "/" + name, image); }
    int pages() const
    {
        const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
        const qsizetype at = info.indexOf("Pages:");
        return at < 0 ? -1 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    }
    // A page of the PDF rendered at 72 dots per inch: one pixel per point.
    QImage page(int number) const
    {
        const QString out = home.path() + "/page";
        runTool("pdftoppm", {"-r", "72", "-f", QString::number(number), "-l", QString::number(number), "-png", "-singlefile", pdf, out});
        return QImage(out + ".png");
    }

    ScriptedPrompter prompter;
    FakeHost host{prompter};
    QMenu menu;
    PrintItems printItems{menu.addAction("print selected"), menu.addAction("popup print"), menu.addAction("preview selected")};
    std::array<BatchItems, 3> items;
    PrintController printing{host, printItems};
    QString pdf = home.path() + "/out.pdf";
    int dialogs = 0;
    int lastPages = 0;
    std::optional<std::pair<int, int>> range; // the pages the user asks for in the print dialog
};

} // namespace

TEST_F(Printing, BatchesMarkViewRunAndClearWithTheirMessages)
{
    BatchController batch(host, items, printing);
    EXPECT_TRUE(items[0].run->isEnabled());
    EXPECT_FALSE(items[1].run->isEnabled()) << "the export takes its batch when it comes";
    EXPECT_FALSE(items[2].run->isEnabled());

    // Empty batches and an empty selection.
    const char* empty[] = {"No images in print que to print\nmark some images and try again",
                           "No images in export que to export\nmark some images and try again",
                           "No images in rescale que to scale\nmark some images and try again"};
    QStringList exported;
    batch.setConsumer(Batches::EXPORT, [&](const QStringList& files) { exported = files; });
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        prompter.expect(Prompt::Kind::Message, "Message", {}, QString(empty[k]));
        items[std::size_t(k)].run->setEnabled(true);
        items[std::size_t(k)].run->trigger();
        prompter.expect(Prompt::Kind::Message, "Message", {}, QString("Selected batch is empty mark some files for it first"));
        items[std::size_t(k)].view->trigger();
        prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
        items[std::size_t(k)].mark->trigger();
        EXPECT_EQ(prompter.pending(), 0);
    }

    // The same three files marked twice: six entries, the count of the selection each time.
    host.selection = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    for (int round = 0; round < 2; ++round) {
        prompter.expect(Prompt::Kind::Message, "Message", {}, QString("3 files added to export list"));
        items[1].mark->trigger();
    }
    EXPECT_EQ(batch.batches().exportList.size(), 6);
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("3 files added to print list"));
    items[0].mark->trigger();
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("3 files added to rescale list"));
    items[2].mark->trigger();

    // The viewers' key: a file marked from the popup is refused; a new one is added once.
    QWidget viewer;
    struct Key {
        void (BatchController::*mark)(const QString&, QWidget*);
        QString already, added;
    };
    const Key keys[] = {{&BatchController::printBatchCurrent, "Already in print batch", "Added to print batch file: d.jpg"},
                        {&BatchController::markForPrint, "This file is already in print que", "File e.jpg added to the print que"}};
    QString fresh = "/p/d.jpg";
    for (const Key& key : keys) {
        prompter.expect(Prompt::Kind::Notice, "", {}, key.already);
        (batch.*key.mark)("/p/a.jpg", &viewer);
        prompter.expect(Prompt::Kind::Notice, "", {}, key.added);
        (batch.*key.mark)(fresh, &viewer);
        prompter.expect(Prompt::Kind::Notice, "", {}, key.already);
        (batch.*key.mark)(fresh, &viewer);
        (batch.*key.mark)(QString(), &viewer); // nothing shown: nothing happens
        EXPECT_EQ(prompter.pending(), 0);
        EXPECT_EQ(prompter.transcript().last().over, &viewer) << "over the viewer";
        EXPECT_EQ(prompter.transcript().last().delayMs, 2000);
        fresh = "/p/e.jpg";
    }
    EXPECT_EQ(batch.batches().printList, (QStringList{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg", "/p/e.jpg"}));

    // A run keeps the files it started with; clearing leaves it alone and empties the batch.
    QStringList running;
    batch.setConsumer(Batches::EXPORT, [&](const QStringList& files) {
        running = files;
        items[1].clear->trigger(); // while the export works
    });
    items[1].run->trigger();
    EXPECT_EQ(running.size(), 6);
    EXPECT_TRUE(batch.batches().exportList.isEmpty());
    items[2].clear->trigger();
    EXPECT_TRUE(batch.batches().scaleList.isEmpty());
    EXPECT_EQ(batch.batches().printList.size(), 5) << "each batch clears alone";
}

TEST_F(Printing, ABatchPrintsOnePagePerPictureThatDecodesAndStays)
{
    BatchController batch(host, items, printing);
    // 600 x 300: green at the left end, yellow at the right, red between; turned clockwise for the 4 x 6
    // sheet the green end is on top, and cropping cuts 72 points (75 pixels) at the top and at the bottom.
    const QString landscape = picture("landscape.jpg", bands(300, {{Qt::blue, 75}, {Qt::green, 20}, {Qt::red, 410}, {Qt::yellow, 20}, {Qt::blue, 75}}));
    const QString junk = home.write("junk.jpg", "not a picture");
    const QString portrait = picture("portrait.png", bands(600, {{Qt::red, 300}}));
    host.selection = {landscape, junk, portrait};
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("3 files added to print list"));
    items[0].mark->trigger();

    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 1);
    items[0].run->trigger();
    EXPECT_EQ(prompter.transcript().last().text, "Select the paper size to print on");
    EXPECT_EQ(prompter.transcript().last().options[1], "4 x 6 paper --- Cropped to fit");
    EXPECT_EQ(prompter.transcript().last().defaultOption, 0);
    ASSERT_EQ(pages(), 2) << "the undecodable file is left out";
    EXPECT_EQ(lastPages, 2) << "the dialog offers the pages that exist";
    const QImage first = page(1);
    ASSERT_EQ(first.size(), QSize(288, 432)) << "4 x 6 inches";
    for (QPoint p : {QPoint(2, 2), QPoint(144, 4), QPoint(285, 4)})
        EXPECT_TRUE(near(first.pixelColor(p), Qt::green)) << p.x() << "," << p.y() << " " << first.pixelColor(p).name().toStdString();
    for (QPoint p : {QPoint(2, 429), QPoint(144, 427), QPoint(285, 429)})
        EXPECT_TRUE(near(first.pixelColor(p), Qt::yellow)) << p.x() << "," << p.y() << " " << first.pixelColor(p).name().toStdString();
    EXPECT_TRUE(near(first.pixelColor(144, 216), Qt::red));
    EXPECT_TRUE(near(first.pixelColor(1, 216), Qt::red)) << "filled to the edge";
    EXPECT_EQ(batch.batches().printList, (QStringList{landscape, junk, portrait})) << "printing keeps the batch";

    // The range asked for in the dialog: only the second page (the portrait, all red).
    range = std::make_pair(2, 2);
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 1);
    items[0].run->trigger();
    ASSERT_EQ(pages(), 1);
    EXPECT_TRUE(near(page(1).pixelColor(144, 4), Qt::red));
    range.reset();

    // A portrait picture scaled to fit: 216 points wide at the left, the strip at the right empty.
    QFile::remove(pdf);
    host.selection = {portrait};
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 0);
    printItems.printSelected->trigger();
    ASSERT_EQ(pages(), 1);
    const QImage scaled = page(1);
    EXPECT_TRUE(near(scaled.pixelColor(2, 2), Qt::red));
    EXPECT_TRUE(near(scaled.pixelColor(213, 429), Qt::red));
    EXPECT_TRUE(near(scaled.pixelColor(220, 216), Qt::white));
    EXPECT_TRUE(near(scaled.pixelColor(285, 2), Qt::white));

    // Cancelling the paper choice prints nothing; nothing decodable opens no dialog.
    const int before = dialogs;
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", Prompter::CLOSED);
    printing.printImageFile(portrait);
    host.selection = {junk};
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 2);
    printItems.popupPrintSelected->trigger();
    EXPECT_EQ(dialogs, before);
    EXPECT_EQ(prompter.pending(), 0);

    // Viewing the batch after printing shows the same files.
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 4);
    items[0].view->trigger();
    auto* preview = qobject_cast<PrintPreviewDialog*>(printing.lastPreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "landscape.jpg Image 1 of 3");
}

TEST_F(Printing, ThePreviewPagesThroughTheFilesAndStopsAtBothEnds)
{
    const QString a = picture("a.jpg", bands(300, {{Qt::red, 200}}));
    const QString junk = home.write("b.jpg", "not a picture");
    const QString c = picture("c.png", bands(200, {{Qt::blue, 300}}));
    host.selection = {a, junk, c};
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 5);
    printItems.previewSelected->trigger();
    QPointer<PrintPreviewDialog> preview = qobject_cast<PrintPreviewDialog*>(printing.lastPreview());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_TRUE(preview->testAttribute(Qt::WA_DeleteOnClose));
    const int dpi = PrintPage::screenResolution();
    EXPECT_EQ(preview->page()->size(), QSize(8 * dpi, 11 * dpi)) << "the 8.5-inch sheet shows its first 8 inches";
    EXPECT_EQ(preview->page()->toolTip(), PrintPreviewDialog::TOOL_TIP);

    auto click = [&](Qt::MouseButton button) {
        QTest::mouseClick(preview->page(), button, {}, QPoint(20, 20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    click(Qt::RightButton);
    EXPECT_EQ(preview->windowTitle(), "a.jpg Image 1 of 3") << "the first page stays";
    click(Qt::LeftButton);
    EXPECT_EQ(preview->windowTitle(), "b.jpg Image 2 of 3");
    EXPECT_FALSE(preview->page()->printer().isValid()) << "an empty page under the file's title";
    click(Qt::LeftButton);
    click(Qt::LeftButton);
    EXPECT_EQ(preview->windowTitle(), "c.png Image 3 of 3") << "the last page stays";
    // c.png is landscape: turned, cropped to fill the page, drawn in blue to the panel's edges.
    const QImage shown = preview->page()->grab().toImage();
    EXPECT_TRUE(near(shown.pixelColor(2, 2), Qt::blue));
    EXPECT_TRUE(near(shown.pixelColor(shown.width() - 3, shown.height() - 3), Qt::blue));
    click(Qt::MiddleButton);
    EXPECT_EQ(preview->windowTitle(), "b.jpg Image 2 of 3") << "any other button goes back";
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview) << "disposed when closed";

    // One file: no tool tip, and clicks do nothing.
    host.selection = {a};
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", 0);
    printItems.previewSelected->trigger();
    preview = qobject_cast<PrintPreviewDialog*>(printing.lastPreview());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->page()->toolTip().isEmpty());
    EXPECT_EQ(preview->page()->size(), QSize(4 * dpi, 6 * dpi));
    click(Qt::LeftButton);
    EXPECT_EQ(preview->windowTitle(), "a.jpg Image 1 of 1");
    preview->close();

    // Cancelling the paper choice opens nothing; nothing selected is said.
    prompter.expectChoice(Prompt::Kind::Choice, "Paper Size Selection Dialog...", Prompter::CLOSED);
    printItems.previewSelected->trigger();
    host.selection.clear();
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    printItems.previewSelected->trigger();
    EXPECT_EQ(prompter.pending(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(printing.lastPreview(), nullptr);

    // The export batch is looked at in the image preview.
    BatchController batch(host, items, printing);
    host.selection = {a, c};
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("2 files added to export list"));
    items[1].mark->trigger();
    items[1].view->trigger();
    EXPECT_NE(qobject_cast<ImagePreviewDialog*>(printing.lastPreview()), nullptr);
}

TEST_F(Printing, TheRealDialogsChooseThePaperAndPrint)
{
    // The paper choice: a drop-down of the six options, the first preselected.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QInputDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(dialog, nullptr);
        auto* combo = dialog->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(dialog->windowTitle(), "Paper Size Selection Dialog...");
        combo->setCurrentIndex(3);
        dialog->accept();
    });
    WidgetPrompter widgets;
    FakeHost real{widgets};
    PrintController controller(real, {});
    const std::optional<PrintPaper> paper = controller.choosePaper();
    EXPECT_EQ(shown, PrintPaper::labels());
    ASSERT_TRUE(paper);
    EXPECT_EQ(*paper, PrintPaper::paperOptions()[3]);

    // The print dialog of the printing service, confirmed: the job goes to the PDF file it was set to.
    const QString red = picture("red.jpg", bands(200, {{Qt::red, 300}}));
    controller.setPrinterSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        QPrintDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) != nullptr; });
        sawDialog = dialog != nullptr;
        if (!dialog)
            return;
        // Where the machine has printers, the file entry is chosen as a user would.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* fileName = dialog->findChild<QLineEdit*>("filename");
        if (printers && fileName) {
            printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
            fileName->setText(pdf);
        }
        dialog->accept();
    });
    controller.printImageFileList({red}, PrintPaper::paperOptions()[2]);
    EXPECT_TRUE(sawDialog);
    ASSERT_EQ(pages(), 1);
    EXPECT_EQ(page(1).size(), QSize(360, 504)) << "5 x 7 inches";
}
