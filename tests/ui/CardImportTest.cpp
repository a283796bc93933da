// The import window: tiles, the grid, the questions of "Continue", the import and its listeners,
// the stand-alone entry, and the main window shown when the import delivers.
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "cardimport/CardImport.h"
#include "features/cardimport/FileImportDialog.h"
#include "features/cardimport/ImportApp.h"
#include "features/cardimport/ImportImageCheckBox.h"
#include "models/FileTableModel.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"
#include "util/StartDir.h"
#include "util/ValueFile.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <thread>

using namespace zentrova;
using namespace zentrova::test;

namespace {
// Records each delivered file list in order, so tests can count deliveries and compare what each
// listener received.
struct Recorder : FileImportListener {
    QList<QStringList> events;
    void importFiles(const FileImportEvent& e) override { events << e.getFileList(); }
};

class CardImporting : public TempHomeTest {
protected:
    // Runs the window's workers to their end and the work they handed to this thread.
    static void settle(FileImportDialog* d)
    {
        d->waitForWork();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(CardImporting, TilesAreMadeForEveryPictureAndTickedOnceAllAreThere)
{
    ScriptedPrompter prompter;
    const QString card = home.path() + "/card";
    // Two pictures with the same name in different folders, plus an unreadable file, give three
    // tiles. Tiles follow path order: 100/IMG_0001, 101/BROKEN, 101/IMG_0001.
    writeImage(card + "/DCIM/100/IMG_0001.JPG", gradientImage({400, 300}));
    writeImage(card + "/DCIM/101/IMG_0001.JPG", gradientImage({300, 400}));
    home.write("card/DCIM/101/BROKEN.JPG", "not a picture");
    FileImportDialog d(prompter, false, card);
    EXPECT_EQ(d.windowTitle(), "Image Import Dialog v1.3.4");
    EXPECT_FALSE(d.deleteBox->isChecked());
    EXPECT_TRUE(d.renameBox->isChecked());
    // Continue stays disabled until tile making has finished.
    EXPECT_FALSE(d.continueButton->isEnabled()) << "not before the tiles are made";
    settle(&d);
    ASSERT_EQ(d.tiles().size(), 3);
    EXPECT_TRUE(d.continueButton->isEnabled());
    const int size = ImportImageCheckBox::SIZE();
    // The 400 by 300 landscape picture gets width SIZE and height 0.75 SIZE.
    EXPECT_EQ(d.tiles()[0]->thumbnailSize(), QSize(size, qRound(size * 0.75)));
    EXPECT_EQ(d.tiles()[2]->thumbnailSize(), QSize(qRound(size * 0.75), size)) << "upright, its longer side SIZE";
    EXPECT_EQ(d.tiles()[1]->checkBox()->text(), "No file set") << "the broken picture still has its tile";
    EXPECT_EQ(d.tiles()[2]->checkBox()->text(), "IMG_0001.JPG");
    for (const ImportImageCheckBox* t : d.tiles())
        EXPECT_TRUE(t->isSelected());
    EXPECT_GT(d.gridRows(), 1) << "a window as high as the screen holds several rows";
    // Columns are 3 / rows + 1; for example, 2 rows give 1 + 1 = 2 columns.
    EXPECT_EQ(d.gridColumns(), 3 / d.gridRows() + 1);
    d.deselectAllButton->click();
    EXPECT_FALSE(d.tiles()[0]->isSelected());
    d.selectAllButton->click();
    EXPECT_TRUE(d.tiles()[1]->isSelected());

    QString error;
    // A missing folder returns false and fills error instead of loading.
    EXPECT_FALSE(d.loadDirectory(home.path() + "/none", &error));
    EXPECT_EQ(error, "Not a directory: " + home.path() + "/none");
}

TEST_F(CardImporting, ThumbnailsFitTheTileUpright)
{
    // A portrait picture of 3000 by 4000 on a screen 1000 pixels high.
    const QString portrait = writeImage(home.path() + "/p.jpg", gradientImage({3000, 4000}));
    // A 1000-pixel screen gives tiles of 240. The 3000 by 4000 portrait scales so its 4000 side
    // becomes 240 and its 3000 side 180.
    EXPECT_EQ(CardImport::tileSize(1000), 240);
    const ImportImageCheckBox::Thumbnail t = ImportImageCheckBox::makeThumbnail(portrait, CardImport::tileSize(1000));
    EXPECT_EQ(t.size, QSize(180, 240));
    QImage image;
    // The encoded thumbnail decodes back to the same 180 by 240 size.
    ASSERT_TRUE(image.loadFromData(t.encoded));
    EXPECT_EQ(image.size(), QSize(180, 240));
}

TEST_F(CardImporting, ContinueAsksForTheFolderAndThePrefixThenImportsTellsAndCloses)
{
    ScriptedPrompter prompter;
    const QString card = home.path() + "/card";
    const QString a = writeImage(card + "/DCIM/100/IMG_0001.JPG", gradientImage({40, 30}));
    const QString b = writeImage(card + "/DCIM/101/IMG_0001.JPG", gradientImage({41, 30}));
    const QString into = home.path() + "/imported/2010";
    Recorder first, second;
    // QPointer turns null once the dialog deletes itself, which the end of the test checks.
    QPointer<FileImportDialog> d = new FileImportDialog(prompter, false, card);
    d->addFileImportListener(&first);
    d->addFileImportListener(&second);
    // Adding first a second time must not add a second delivery; first records exactly one event.
    d->addFileImportListener(&first); // once only
    settle(d);
    // With delete ticked, the pictures are moved rather than copied.
    d->deleteBox->setChecked(true);

    prompter.expectChosen("Choose a directory to import to", {into});
    // A prefix with the separator is refused and proposed again; the proposal is today's.
    prompter.expectText(Prompt::Kind::TextInput, "Input", "Trip/2010");
    prompter.expectText(Prompt::Kind::TextInput, "Input", "Trip");
    d->continueButton->click();
    settle(d);
    const QList<Prompt> asked = prompter.transcript();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].chooser.startFolder, home.path()) << "no folder remembered yet: the home folder";
    EXPECT_EQ(asked[1].text, "Enter the filename prefix to use");
    EXPECT_EQ(asked[1].initialText, CardImport::defaultPrefix(QDate::currentDate()));
    EXPECT_EQ(asked[2].text, "Invalid prefix it contains file or path separator character");
    EXPECT_EQ(asked[2].initialText, "Trip/2010");
    // Renaming is on by default, so names are the prefix, an underscore and a four-digit counter
    // starting at 0000, keeping the extension.
    EXPECT_EQ(QDir(into).entryList(QDir::Files), QStringList({"Trip_0000.JPG", "Trip_0001.JPG"}));
    EXPECT_FALSE(QFileInfo::exists(a) || QFileInfo::exists(b)) << "moved";
    EXPECT_EQ(first.events, QList<QStringList>{{into}});
    EXPECT_EQ(second.events, QList<QStringList>{{into}});
    // The chosen folder is imported/2010, and its parent imported is what gets stored.
    EXPECT_EQ(ValueFile::readText(AppPaths::IMPORT_DIR_FILE), home.path() + "/imported") << "the parent is remembered";
    // The window schedules its own deletion, which happens only when DeferredDelete events are
    // sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()) << "the window goes when the import is done";
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(CardImporting, NothingTickedStillTellsTheListenersAndTheSameCardTwiceIsNotDoubled)
{
    ScriptedPrompter prompter;
    const QString card = home.path() + "/card";
    writeImage(card + "/IMG_0001.JPG", gradientImage({40, 30}));
    writeImage(card + "/IMG_0002.JPG", gradientImage({41, 30}));
    const QString into = home.path() + "/imported";
    QDir().mkpath(into);
    Recorder listener;
    // Run 0 has nothing ticked, so listeners are still told but nothing is copied. Run 1 copies
    // both under their own names because renaming is off. Run 2 finds both already present, skips
    // them and reports it.
    for (int run = 0; run < 3; ++run) {
        QPointer<FileImportDialog> d = new FileImportDialog(prompter, false, card);
        d->addFileImportListener(&listener);
        settle(d);
        d->renameBox->setChecked(false);
        if (run == 0)
            d->deselectAllButton->click();
        prompter.expectChosen("Choose a directory to import to", {into});
        if (run == 2)
            prompter.expect(Prompt::Kind::Message, "Message", {}, QString("2 files were already in the import directory and were not copied again"));
        d->continueButton->click();
        settle(d);
        EXPECT_EQ(listener.events.size(), run + 1);
        EXPECT_EQ(QDir(into).entryList(QDir::Files).size(), run == 0 ? 0 : 2) << "run " << run;
        delete d;
    }
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(CardImporting, TheStandAloneProgramNeedsAnExistingFolder)
{
    ScriptedPrompter prompter;
    // No argument, a missing path and a plain file all make the stand-alone entry return 1.
    EXPECT_EQ(runImportApp({}, prompter), 1);
    EXPECT_EQ(runImportApp({home.path() + "/no such card"}, prompter), 1);
    EXPECT_EQ(runImportApp({home.write("file.jpg", "x")}, prompter), 1);
    // The program itself, where no display can be reached: the message and status 1, no abort.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the display variables leaves no display to reach. The program must still exit
    // normally with status 1 and its message on standard error.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(env);
    for (const QStringList& args : {QStringList{}, QStringList{home.path() + "/no such card"}}) {
        program.start(IMPORT_PROGRAM, args);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardError().trimmed(),
                  args.isEmpty() ? QByteArray("No directory argument on commandline")
                                 : ("Directory: " + args.first() + " does not exist").toLocal8Bit());
    }
}

// Started with a folder, the main window stays hidden until the import delivers; it then opens on the
// imported folder without asking what to load.
TEST_F(CardImporting, TheMainWindowShowsWithTheImportedFolder)
{
    ScriptedPrompter prompter;
    AppPaths::ensureAppDir();
    // No start folder is stored. The test then checks that no question about what to load is
    // asked.
    StartDir::setStartUpDir(std::nullopt);
    const QString folder = home.path() + "/imported";
    writeImage(folder + "/Trip_0000.JPG", gradientImage({40, 30}));
    ZentrovaFrame frame(std::nullopt, &prompter, 0);
    EXPECT_FALSE(frame.isVisible());
    // importFiles is called from a separate thread, as the import's worker would call it. The
    // frame becomes visible afterwards, so waitUntil polls for it.
    std::thread worker([&] { frame.importFiles(FileImportEvent(nullptr, {folder})); }); // listeners run on the import's worker
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return frame.isVisible(); }));
    // Loads finish in the background, so the test waits for them and processes events before
    // reading the last load and the catalogue.
    frame.waitForLoads();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.getLastLoad(), QStringList{folder});
    EXPECT_EQ(frame.catalogue().getUnfilteredFileList(), QStringList{folder + "/Trip_0000.JPG"});
    EXPECT_TRUE(prompter.transcript().isEmpty()) << "no question about what to load";
}
