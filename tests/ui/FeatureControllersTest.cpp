// The feature controllers alone, each with a fake host: real files, the scripted prompter, real menus.
#include "FakeHost.h"
#include "Guards.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "features/albums/ConversionQuestion.h"
#include "features/filecommands/FileCommandsController.h"
#include "features/filters/TableFiltersController.h"
#include "features/loading/LoadCommandsController.h"
#include "table/FileTable.h"
#include "util/AppPaths.h"
#include "util/MainSettings.h"
#include "util/StartDir.h"

#include <QAction>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Each test gets a ScriptedPrompter and a FakeHost built on it, with AppPaths initialised and its
// app folder ensured before the test runs.
class Controllers : public TempHomeTest {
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

TEST_F(Controllers, FileCommandsTurnTheSelectionReportFailuresAndReload)
{
    QMenu menu;
    FileCommandItems items;
    // The controller takes the rotate actions in this order: index 0 turns clockwise and index 1
    // counter clockwise, as the comments below show.
    for (const char* t : {"cw", "ccw", "half"})
        items.rotate << menu.addAction(t);
    FileCommandsController commands(host, items, [] { return nullptr; });

    // With an empty selection, the first trigger only shows this message and neither turns nor
    // reloads anything.
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    items.rotate[0]->trigger();
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_TRUE(host.reloads.isEmpty());

    const QString wide = writeImage(home.path() + "/wide.jpg", gradientImage({40, 20}));
    const QString junk = home.write("junk.jpg", "not a picture");
    // One real picture and one file that is not an image, so exactly one rotation fails.
    host.selection = {wide, junk};
    items.rotate[0]->trigger(); // clockwise: reloaded with the turned files to select
    // A 40x20 picture turned a quarter becomes 20x40.
    EXPECT_EQ(QImageReader(wide).size(), QSize(20, 40));
    // The message names only the file that could not be turned, and it gives just the file name.
    EXPECT_EQ(host.errors, QStringList{"Unable to rotate:\njunk.jpg"}) << "a file left unturned is named";
    // The reload lists both selected files, the failed one included.
    EXPECT_EQ(host.reloads, (QList<QStringList>{{wide, junk}}));
    host.selection = {wide};
    items.rotate[1]->trigger(); // counter clockwise: the plain reload keeps the selection
    EXPECT_EQ(QImageReader(wide).size(), QSize(40, 20));
    // An empty list records a reload with nothing to select.
    EXPECT_EQ(host.reloads.last(), QStringList());
}

TEST_F(Controllers, OneDeletionAsksRemovesFromCatalogueAndDiskThenRunsTheViewsFollowUp)
{
    FileCommandsController commands(host, {}, [] { return nullptr; });
    const QString a = home.write("a.jpg", "a"), b = home.write("b.jpg", "b");
    host.table.setFiles({a, b});
    int followUps = 0;
    PromptAnswer cancel;
    cancel.choice = Prompter::CANCEL;
    prompter.expect(Prompt::Kind::Confirm, "Delete Files Confirmation", cancel, QString("You are about to delete files.\n\nAre you sure?"));
    // With true, the controller asks first; cancelling leaves the catalogue alone and skips the
    // follow-up.
    commands.deleteFiles({a}, true, [&] { ++followUps; });
    EXPECT_EQ(host.table.getRowCount(), 2);
    // With false, no question is asked; the disk part runs on the host's jobs, which are awaited
    // before the checks.
    commands.deleteFiles({a}, false, [&] { ++followUps; });
    host.jobs().waitForAll();
    EXPECT_EQ(host.table.getFileList(), QStringList{b});
    EXPECT_FALSE(QFileInfo::exists(a));
    // Only the deletion that went ahead ran its follow-up.
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(host.busy, 0) << "busy switched off again";
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Controllers, TableFiltersAddSwitchRemoveRestoreAndFollowLoads)
{
    QMenuBar bar;
    QMenu* menu = bar.addMenu("Table Filters");
    // The bar, the menu and the three actions are passed in add, remove-selected and
    // remove-unselected order.
    const FilterItems items{&bar, menu, menu->addAction("Add Table Filter"), menu->addAction("Remove Selected Filters"),
                            menu->addAction("Remove Uselected Filters")};
    FileTable table;
    table.setFileTableModel(&host.table);
    const QString a = home.write("a.png", "a"), b = home.write("b.jpg", "b");
    host.table.setFiles({a, b});
    auto filters = std::make_unique<TableFiltersController>(host, items, table);
    // Replaces the interactive dialog with one that always returns the same filter; once applied,
    // it leaves only a.png in the table.
    filters->filterDialog = [](const QString&) {
        return std::optional<TableFileNameFilter>(TableFileNameFilter("jpg", false, TableFileNameFilter::Position::ENDS_WITH, false));
    };
    items.add->trigger();
    ASSERT_EQ(filters->filterItems().size(), 1);
    EXPECT_EQ(host.table.getFileList(), QStringList{a});
    // Adding the same filter again is refused with a message, and no second item appears.
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("Table already has this filter on it"));
    items.add->trigger();
    EXPECT_EQ(prompter.pending(), 0);

    // Unchecking the filter's menu item switches the filter off, which brings both files back.
    filters->filterItems()[0]->setChecked(false);
    EXPECT_EQ(host.table.getRowCount(), 2);
    filters->filterItems()[0]->setChecked(true);
    host.table.enableFilters(false); // what a load does first
    host.loadFiles({a, b}, false);
    EXPECT_FALSE(filters->filterItems()[0]->isChecked()) << "every load switches the filters off";

    filters.reset();
    filters = std::make_unique<TableFiltersController>(host, items, table); // the saved list comes back, off
    ASSERT_EQ(filters->filterItems().size(), 1);
    EXPECT_FALSE(filters->filterItems()[0]->isChecked());
    // The only filter is unchecked, so removing unselected filters clears it from both the menu
    // and the table.
    items.removeUnselected->trigger();
    EXPECT_TRUE(filters->filterItems().isEmpty());
    EXPECT_TRUE(host.table.getFilters().isEmpty());
}

TEST_F(Controllers, TheFirstShowingAsksWhatToLoadAndTheDialogLoadsTheChoice)
{
    // The host's widget is the parent of all three actions.
    const LoadItems items{new QAction(&host.widget), new QAction(&host.widget), new QAction(&host.widget)};
    MainSettings settings;
    QString root;
    LoadCommandsController loading(host, items, settings, [&](const QString& r) { root = r; });
    // With no start-up folder set, opening the window asks what to load.
    StartDir::setStartUpDir(std::nullopt);
    const QString folder = home.path() + "/pics";
    QDir().mkpath(folder);
    PromptAnswer chosen;
    chosen.choice = Prompter::OK;
    chosen.files = {folder};
    chosen.folder = home.path();
    prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 1); // "Just load a directory"
    // Prompts are scripted in the order they are asked: first the options question, then the
    // chooser.
    prompter.expect(Prompt::Kind::Chooser, "Select a directory or image to load", chosen);
    loading.this_windowOpened();
    EXPECT_EQ(host.loads, QList<QStringList>{{folder}});
    // The folder in the chooser's answer becomes the root that the callback receives.
    EXPECT_EQ(root, home.path());
    // The loaded choice is saved as the last file.
    EXPECT_EQ(settings.valueOr(MainSettings::LASTFILE, QString()), folder);
    // The last prompt in the transcript is the chooser request, which carries its mode and
    // filters.
    const Prompt asked = prompter.transcript().last();
    EXPECT_EQ(asked.chooser.mode, ChooserMode::FilesAndFolders);
    EXPECT_EQ(asked.chooser.filters.first().hiddenFolders, QStringList{"errored"});
}

TEST_F(Controllers, TaggingAnotherFormatAsksBeforeConverting)
{
    const QString png = writeImage(home.path() + "/shot.png", gradientImage({8, 8}));
    const QString question = "The file:\n\nshot.png\n\nIs not a JPEG file and cannot be tagged.\nWould you like to convert it?\n\n";
    PromptAnswer no, yes;
    no.choice = Prompter::NO;
    yes.choice = Prompter::YES;
    prompter.expect(Prompt::Kind::Confirm, "Invalid File Type Dialog", no, question);
    // Answering no leaves the PNG in place and tags nothing.
    EXPECT_FALSE(ExifTagUtil::addImageAlbumTag(png, "Sea", true, askToConvert(prompter)));
    EXPECT_TRUE(QFileInfo::exists(png));
    prompter.expect(Prompt::Kind::Confirm, "Invalid File Type Dialog", yes, question);
    EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(png, "Sea", true, askToConvert(prompter)));
    // Answering yes converts the picture to a JPEG beside it with the same base name, and that
    // JPEG then holds the tag.
    EXPECT_EQ(ExifTagUtil::getAlbumTags(home.path() + "/shot.jpg"), QStringList{"Sea"});
    EXPECT_EQ(prompter.pending(), 0);
}
