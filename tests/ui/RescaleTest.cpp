// The scaling dialog's rules with the real widgets, and the rescale run on one core and on several.
#include "FakeHost.h"
#include "ImageFixtures.h"
#include "archive/ExportJob.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "features/batch/BatchController.h"
#include "features/print/PrintController.h"
#include "features/rescale/RescaleController.h"
#include "features/rescale/ScaleMonitorApp.h"
#include "features/rescale/ScalingDialog.h"
#include "util/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// A progress sink that records every reported count and ignores the total, so the test can check
// the order of the reports.
struct Silent : ArchiveProgress {
    QList<qint64> steps;
    void progress(qint64 done, qint64) override { steps << done; }
};

// The fixture sets up the application paths and creates the app folder, so the dialog can read its
// stored last output folder.
class Rescaling : public TempHomeTest {
protected:
    void SetUp() override
    {
        AppPaths::init();
        AppPaths::ensureAppDir();
    }
    ScriptedPrompter prompter;
    FakeHost host{prompter};
};

} // namespace

TEST_F(Rescaling, TheDialogsRules)
{
    ScalingDialog d(prompter);
    EXPECT_EQ(d.windowTitle(), "Image Scaling Dialog");
    EXPECT_TRUE(d.copyAndScale->isChecked() && d.bothDirections->isChecked() && d.fitImage->isChecked() && d.toPng->isChecked());
    EXPECT_EQ(d.toPng->toolTip(), "This is a lossless format but creates abigger file");
    EXPECT_TRUE(d.reloadButton->isHidden());
    EXPECT_FALSE(d.reloadButton->isEnabled());
    EXPECT_EQ(d.reloadButton->font().pointSize(), 11);
    EXPECT_EQ(d.scaleButton->font().pointSize(), 12);
    EXPECT_TRUE(d.scaleButton->font().bold());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The default box is square at the screen's larger side: a 1920 x 1080 screen gives 1920 x
    // 1920.
    EXPECT_EQ(d.widthSpin->value(), std::max(screen.width(), screen.height()));
    EXPECT_EQ(d.heightSpin->value(), d.widthSpin->value());
    EXPECT_FALSE(d.outputField->isEnabled());
    EXPECT_EQ(d.outputField->text(), QDir::homePath()) << "the stored last output folder";
    EXPECT_TRUE(d.subDirectory->isChecked());

    // Overwriting selects keep-original and disables the format choice, the subfolder choice and
    // deletion.
    d.overwriteOriginal->click();
    EXPECT_TRUE(d.keepOriginal->isChecked());
    EXPECT_FALSE(d.toPng->isEnabled() || d.subDirectory->isEnabled());
    EXPECT_FALSE(d.deleteOriginal->isEnabled());
    d.selectedDirectory->click();
    EXPECT_TRUE(d.outputField->isEnabled() && d.browseButton->isEnabled() && d.deleteOriginal->isEnabled());
    d.deleteOriginal->setChecked(true);
    // Going back to overwriting clears a checked delete box as well as disabling it.
    d.overwriteOriginal->click();
    EXPECT_FALSE(d.deleteOriginal->isChecked()) << "cleared and disabled";
    d.copyAndScale->click();
    EXPECT_TRUE(d.toPng->isChecked());

    // Preset 2 gives 1024 x 768 and preset 7 gives 3000 x 3000.
    d.presets[2]->click();
    EXPECT_EQ(QSize(d.widthSpin->value(), d.heightSpin->value()), QSize(1024, 768));
    d.presets[7]->click();
    EXPECT_EQ(QSize(d.widthSpin->value(), d.heightSpin->value()), QSize(3000, 3000));
    d.presets[3]->click();
    // The screen-size option disables the spins and presets; the test expects the values to be the
    // screen size with each side capped at 3000.
    d.screenSize->setChecked(true);
    EXPECT_FALSE(d.widthSpin->isEnabled() || d.presets[0]->isEnabled());
    EXPECT_EQ(QSize(d.widthSpin->value(), d.heightSpin->value()), QSize(qMin(3000, screen.width()), qMin(3000, screen.height())));
    d.screenSize->setChecked(false);
    EXPECT_TRUE(d.widthSpin->isEnabled());

    // Before Scale has been accepted, the dialog returns a null image and reports NOT_CONFIRMED.
    QString error;
    EXPECT_TRUE(d.getScaledImage(gradientImage({10, 10}), &error).isNull());
    EXPECT_EQ(error, ScalingDialog::NOT_CONFIRMED);

    // The chosen folder is examined before anything runs; the dialog stays open.
    d.selectedDirectory->click();
    const QString file = home.write("a-file", "x");
    struct Case {
        QString folder, message;
    };
    // There are three failing cases: an empty field, a path under a plain file (which cannot be
    // made) and the plain file itself (which is not a writable folder); each shows its message and
    // leaves the dialog uninitialised.
    for (const Case& c : {Case{"", "No directory entered"}, Case{file + "/sub", "Cannot create output directory\n\n" + file + "/sub\n\n"},
                          Case{file, "Cannot write to selected output directory\n\n" + file + "\n\n"}}) {
        d.outputField->setText(c.folder);
        prompter.expect(Prompt::Kind::Message, "Message", {}, c.message);
        d.scaleButton->click();
        EXPECT_FALSE(d.isInitialized());
    }
    d.outputField->setText(home.path() + "/new/out");
    d.scaleButton->click();
    EXPECT_TRUE(d.isInitialized());
    EXPECT_TRUE(QFileInfo(home.path() + "/new/out").isDir()) << "a missing folder is made";
    // The 300 x 200 picture fits the 800-wide box by its width, since 800/300 is smaller than the
    // height factor, so the result is 800 wide.
    EXPECT_EQ(d.getScaledImage(gradientImage({300, 200}), &error).width(), 800);
    EXPECT_EQ(prompter.pending(), 0);

    // The second argument gives the monitor's defaults: overwrite, down only, keep original, and
    // deletion disabled.
    ScalingDialog alone(prompter, true);
    EXPECT_TRUE(alone.overwriteOriginal->isChecked() && alone.downOnly->isChecked() && alone.keepOriginal->isChecked());
    EXPECT_FALSE(alone.deleteOriginal->isEnabled());
}

TEST_F(Rescaling, ClosingTheDialogRunsNothingAndScaleImagesRunsTheSelection)
{
    QMenu menu;
    RescaleItems items{menu.addAction("scale"), menu.addAction("popup scale")};
    PrintController printing(host, {});
    // The batch actions are left null; the BatchController exists only because RescaleController
    // needs one.
    std::array<BatchItems, 3> batchItems{};
    BatchController batches(host, batchItems, printing);
    RescaleController rescales(host, items, batches);
    const QString a = writeImage(home.path() + "/p/a.jpg", gradientImage({2000, 1500}));
    // README holds JPEG bytes but has no extension, so it is refused by name and reported in the
    // errors message while a.jpg is still scaled.
    const QString readme = home.write("p/README", readFile(a)); // a picture without an extension
    host.selection = {a, readme};

    // The trigger returns while the dialog is open, so the test can reach it through lastDialog
    // and close it without scaling.
    items.scaleSelected->trigger();
    QPointer<ScalingDialog> d = rescales.lastDialog();
    ASSERT_TRUE(d);
    d->close();
    rescales.waitForJobs();
    EXPECT_TRUE(host.reloads.isEmpty()) << "closed: nothing runs";

    items.popupRescaleSelected->trigger();
    d = rescales.lastDialog();
    d->presets[3]->click();
    d->toJpg->click();
    prompter.expect(Prompt::Kind::Message, "Scaling Errors", {}, QString("Invalid file name no extension found. Must be either png, jpeg, or jpg\n"));
    d->scaleButton->click();
    rescales.waitForJobs();
    QCoreApplication::processEvents();
    // The output goes into a rescaled subfolder named with its size: 2000 x 1500 fits 800 x 600
    // exactly, written as JPEG.
    EXPECT_EQ(host.reloads, (QList<QStringList>{{home.path() + "/p/rescaled/a_800x600.jpg"}}));
    EXPECT_EQ(QImageReader(home.path() + "/p/rescaled/a_800x600.jpg").size(), QSize(800, 600));
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Rescaling, EveryCoreWritesWhatOneCoreWrites)
{
    // Nine pictures alternate between the folders p0 and p1, with widths from 400 to 480 so each
    // output differs.
    QStringList files;
    for (int i = 0; i < 9; ++i)
        files << writeImage(home.path() + QString("/p%1/shot%2.jpg").arg(i % 2).arg(i), gradientImage({400 + 10 * i, 300}));
    // Two pictures whose outputs share a name: the first in the list wins, as one at a time.
    files << writeImage(home.path() + "/p0/same.jpg", gradientImage({500, 300})) << writeImage(home.path() + "/p0/same.png", gradientImage({300, 500}));
    files << home.write("p0/broken.jpg", "not a picture");
    ScaleOptions o;
    // A 200 x 150 box, with every other option at its default.
    o.width = 200, o.height = 150;
    QMap<int, QMap<QString, QByteArray>> results;
    // Each core count starts with emptied output folders, so no run can find files left by the one
    // before.
    for (int cores : {1, 2, 4}) {
        QDir(home.path() + "/p0/rescaled").removeRecursively();
        QDir(home.path() + "/p1/rescaled").removeRecursively();
        Silent progress;
        const RescaleController::Outcome out = RescaleController::rescale(files, o, progress, cores);
        EXPECT_EQ(out.written.size(), 11) << cores;
        EXPECT_TRUE(out.errors.contains("broken.jpg"));
        // There are twelve reports rising by one, in the same order whatever the number of cores.
        EXPECT_EQ(progress.steps, (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "progress in list order";
        for (const QString& w : out.written)
            results[cores][w] = readFile(w);
    }
    // Several cores must write byte-for-byte what one core writes, file by file.
    EXPECT_EQ(results[2], results[1]);
    EXPECT_EQ(results[4], results[1]);
    // same.jpg (500 x 300) fits 200 x 150 as 200 x 120, while same.png (300 x 500) would give 90 x
    // 150, so 200 x 120 shows that same.jpg's output was kept.
    EXPECT_EQ(QImageReader(home.path() + "/p0/rescaled/same_200x150.png").size(), QSize(200, 120)) << "the first of the two";
}

TEST_F(Rescaling, TheScaleMonitorEndsWith101WithoutFoldersAndMonitorsUntilCancelled)
{
    // A closed folder chooser means no folders are watched: a message is shown and the program
    // ends with 101.
    prompter.expect(Prompt::Kind::Chooser, "Select the directories to monitor", PromptAnswer{Prompter::CLOSED, {}, {}, {}});
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("\nNo directories seleted to monitor\n\nExiting program\n\n"));
    EXPECT_EQ(runScaleMonitor(prompter), 101);

    // A folder chosen, the options confirmed: passes run until Cancel ends the program with 0.
    const QString watched = home.path() + "/watched";
    const QString big = writeImage(watched + "/big.jpg", gradientImage({3000, 2000}));
    prompter.expectChosen("Select the directories to monitor", {watched});
    // The variable shortens the pause between monitoring passes; it is unset after the run.
    qputenv("ZENTROVA_MONITOR_DELAY_MS", "20");
    QString titleWhileMonitoring;
    // The dialog is found among the visible top-level widgets while runScaleMonitor runs its loop;
    // once Scale is clicked, reload is shown and Scale is disabled.
    QTimer::singleShot(0, [&] {
        ScalingDialog* d = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((d = qobject_cast<ScalingDialog*>(w)) && d->isVisible())
                    return true;
            return false;
        });
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->overwriteOriginal->isChecked() && d->downOnly->isChecked());
        d->presets[3]->click(); // 800 x 600
        d->scaleButton->click();
        EXPECT_TRUE(d->reloadButton->isVisible() && d->reloadButton->isEnabled());
        EXPECT_FALSE(d->scaleButton->isEnabled());
        // 3000 x 2000 in an 800 x 600 box: the width factor of 800/3000 is smaller than 600/2000,
        // so the result is 800 x 533.
        waitUntil([&] { return QImageReader(big).size() == QSize(800, 533); });
        waitUntil([&] { return d->windowTitle() == "Scale Monitor: WAITING"; });
        titleWhileMonitoring = d->windowTitle();
        d->cancelButton->click();
    });
    EXPECT_EQ(runScaleMonitor(prompter), 0);
    qunsetenv("ZENTROVA_MONITOR_DELAY_MS");
    // After the later passes the picture is still 800 x 533, since down-only leaves a picture that
    // already fits as it is.
    EXPECT_EQ(QImageReader(big).size(), QSize(800, 533)) << "rewritten in place, once within the box";
    EXPECT_EQ(titleWhileMonitoring, "Scale Monitor: WAITING");
    EXPECT_EQ(prompter.pending(), 0);
}
