/*
 * Tests the Tag View through a whole ZentrovaFrame over a temporary home. Each test gets four
 * pictures in lib: a.jpg and c.jpg in Holiday, c.jpg also in Family, B.jpg untagged, and d.png.
 * settle waits both for the frame and for the albums controller's runs. Prompts are answered by a
 * ScriptedPrompter, so each expected prompt must be queued before the action that raises it. Drops
 * are simulated as enter, move and drop events carrying a text/uri-list.
 */
#include "FrameSettle.h"
#include "Guards.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "albums/FileListModel.h"
#include "albums/TagListModel.h"
#include "features/albums/AlbumWidgets.h"
#include "features/albums/AlbumsController.h"
#include "image/ExifTagUtil.h"
#include "image/ImageIO.h"
#include "models/FileTableModel.h"
#include "shell/ZentrovaFrame.h"
#include "table/FileTable.h"
#include "util/AppPaths.h"
#include "util/StartDir.h"
#include "widgets/SlidePane.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

class Albums : public TempHomeTest {
protected:
    void SetUp() override
    {
        // AppPaths is initialised after TempHome has pointed HOME at the temporary folder, so the
        // application directory lands there.
        AppPaths::init();
        AppPaths::ensureAppDir();
        StartDir::setStartUpDir(std::nullopt);
        frame = std::make_unique<ZentrovaFrame>(std::nullopt, &prompter, 0);
        // The controller asks for new album names through this function; an empty nextName stands
        // for a cancelled dialog.
        frame->albums().setNameAsker([this] { return nextName; });
        // Four pictures: two in Holiday (one also in Family), one without albums, one PNG.
        root = home.path() + "/lib";
        for (const char* name : {"a.jpg", "B.jpg", "c.jpg"})
            writeImage(root + "/" + name, gradientImage({40, 30}));
        writeImage(root + "/d.png", gradientImage({20, 10}));
        EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(root + "/a.jpg", "Holiday", false));
        EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(root + "/c.jpg", "Holiday", false));
        EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(root + "/c.jpg", "Family", false));
        frame->resize(1200, 800);
        // This is queued before show and loadFiles, because a prompt arriving with an empty queue
        // fails the test.
        prompter.expectChoice(Prompt::Kind::Options, "Load Images Dialog...", 2); // "Ignore and do nothing"
        frame->show();
        QApplication::setActiveWindow(frame.get()); // keys reach the focused view's shortcuts
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        settle();
        frame->loadFiles({root}, QStringList(), true);
        settle();
        // Each test starts in the Tag View, whose album list and file list the helpers below
        // drive.
        views().jtpFileViews->setCurrentIndex(MainViews::TAG_VIEW);
        settle();
    }
    void TearDown() override { frame.reset(); }
    MainViews& views() { return frame->views(); }
    void settle()
    {
        settleFrame(*frame, [this] { frame->albums().waitForRuns(); });
    }
    void selectAlbum(const QString& album)
    {
        views().albumTagList->setSelectedTag(album);
        settle();
    }
    QStringList shownNames()
    {
        QStringList out;
        for (const QString& f : frame->albums().fileListModel().getFiles())
            out << QFileInfo(f).fileName();
        return out;
    }
    QString file(const QString& name) const { return root + "/" + name; }
    // A drop of the desktop's file list, as a file manager sends it (text/uri-list), at a point of a widget.
    bool drop(QWidget* target, QPoint at, const QMimeData& data)
    {
        // Enter and move come before the drop, as a real drag does; the result is whether the drop
        // itself was accepted.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        settle();
        return event.isAccepted();
    }
    static void setUriList(QMimeData& data, const QStringList& files)
    {
        QByteArray list;
        for (const QString& f : files)
            list += QUrl::fromLocalFile(f).toEncoded() + "\r\n";
        data.setData("text/uri-list", list);
    }
    QPoint albumPoint(const QString& album)
    {
        // The centre of the album's row in the tag list is used as the drop point.
        const int row = frame->albums().tagListModel().indexOf(album);
        return views().albumTagList->visualRect(views().albumTagList->model()->index(row, 0)).center();
    }

    ScriptedPrompter prompter;
    PrompterGuard current{&prompter};
    std::unique_ptr<ZentrovaFrame> frame;
    QString root;
    std::optional<QString> nextName;
};

} // namespace

TEST_F(Albums, EachAlbumListsItsFilesByNameAndTheFirstIsShown)
{
    // The three built-in entries come first, then the albums by name: Family before Holiday.
    EXPECT_EQ(frame->albums().tagListModel().getTags(), (QStringList{"All Files", "Untagged", "Favorites", "Family", "Holiday"}));
    struct Case {
        QString album;
        QStringList names;
    };
    // B.jpg sits between a.jpg and c.jpg, so names are expected in case-insensitive order.
    const Case cases[] = {
        {"All Files", {"a.jpg", "B.jpg", "c.jpg", "d.png"}},
        {"Untagged", {"B.jpg", "d.png"}},
        {"Holiday", {"a.jpg", "c.jpg"}},
        {"Family", {"c.jpg"}},
        {"Favorites", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.album.toStdString());
        selectAlbum(c.album);
        EXPECT_EQ(shownNames(), c.names);
        EXPECT_EQ(views().albumNameLabel->text(), c.album);
        EXPECT_EQ(views().removeLabel->getAlbum(), c.album);
        EXPECT_EQ(views().removeLabel->accessibleName(), "Drag file here to remove from album: \"" + c.album + "\"");
        if (!c.names.isEmpty()) {
            EXPECT_EQ(views().albumFileList->getSelectedFiles(), QStringList{file(c.names.first())});
            // The slide pane loads asynchronously, hence the wait rather than an immediate check.
            EXPECT_TRUE(waitUntil([&] { return views().slidePane->getFile() == file(c.names.first()); }, 5000)) << "the panel follows";
            // d.png was written at 20 x 10, the JPEGs at 40 x 30.
            const QString size = c.names.first() == "d.png" ? "20 x 10" : "40 x 30";
            EXPECT_TRUE(waitUntil([&] { return views().sizeLabel->text() == size && !views().dateLabel->text().isEmpty(); }, 5000))
                << "with its date and size";
        }
    }
    selectAlbum("All Files");
    EXPECT_EQ(frame->currentViewSelection(), QStringList{file("a.jpg")});

    // A filter on the table narrows every album to the files it shows.
    frame->changeCatalogue([&] { frame->catalogue().addFilter({"a.", false, TableFileNameFilter::Position::BEGINS_WITH, true}); });
    settle();
    const Case filtered[] = {{"All Files", {"B.jpg", "c.jpg", "d.png"}}, {"Untagged", {"B.jpg", "d.png"}}, {"Holiday", {"c.jpg"}}};
    for (const Case& c : filtered) {
        SCOPED_TRACE("filtered " + c.album.toStdString());
        selectAlbum(c.album);
        EXPECT_EQ(shownNames(), c.names);
    }
}

TEST_F(Albums, FilesDroppedOnAnAlbumAreTaggedButNeverOnAllFiles)
{
    QMimeData three;
    setUriList(three, {file("a.jpg"), file("B.jpg"), file("c.jpg")});
    EXPECT_TRUE(drop(views().albumTagList->viewport(), albumPoint("Favorites"), three));
    for (const char* name : {"a.jpg", "B.jpg", "c.jpg"})
        EXPECT_TRUE(ExifTagUtil::getAlbumTags(file(name)).contains("Favorites")) << name;

    // Over "All Files" no frame is drawn and the drop is refused.
    const QByteArray before = readFile(file("B.jpg"));
    QDragEnterEvent enter(albumPoint("All Files"), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(views().albumTagList->viewport(), &enter);
    QDragMoveEvent over(albumPoint("All Files"), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(views().albumTagList->viewport(), &over);
    // A refused move over All Files leaves dropRow at -1, which means no frame is drawn.
    EXPECT_FALSE(over.isAccepted());
    EXPECT_EQ(views().albumTagList->dropRow(), -1);
    QDragMoveEvent overFamily(albumPoint("Family"), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(views().albumTagList->viewport(), &overFamily);
    EXPECT_TRUE(overFamily.isAccepted());
    EXPECT_EQ(views().albumTagList->dropRow(), frame->albums().tagListModel().indexOf("Family")) << "framed";
    const QImage drawn = views().albumTagList->viewport()->grab().toImage();
    const QRect cell = views().albumTagList->visualRect(views().albumTagList->model()->index(views().albumTagList->dropRow(), 0));
    bool framed = false;
    // The red frame is looked for in rows 2 to 4 below the cell's top edge, at the cell's centre
    // column.
    for (int y = cell.top() + 2; y <= cell.top() + 4; ++y)
        framed = framed || drawn.pixelColor(cell.center().x(), y) == QColor(Qt::red);
    EXPECT_TRUE(framed) << "the red frame, 3 pixels in";
    QDragMoveEvent backOver(albumPoint("All Files"), Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(views().albumTagList->viewport(), &backOver);
    EXPECT_EQ(views().albumTagList->dropRow(), -1);
    EXPECT_FALSE(drop(views().albumTagList->viewport(), albumPoint("All Files"), three));
    EXPECT_EQ(readFile(file("B.jpg")), before);

    // "Untagged" is written as a name: the file then shows under neither "Untagged" nor any other album.
    QMimeData one;
    setUriList(one, {file("B.jpg")});
    // B.jpg now carries an album literally named Untagged.
    EXPECT_TRUE(drop(views().albumTagList->viewport(), albumPoint("Untagged"), one));
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(file("B.jpg")).contains("Untagged"));
    selectAlbum("Untagged");
    // Having an album, B.jpg drops out of the Untagged list, and d.png alone remains.
    EXPECT_EQ(shownNames(), QStringList{"d.png"});
}

TEST_F(Albums, TheMenusTagAndUntagTheSelectionOfTheViewShown)
{
    selectAlbum("Untagged");
    views().albumFileList->setSelectedFile(file("B.jpg"));
    QAction* holiday = nullptr;
    for (QAction* a : frame->menus().jmAddAlbumTag->actions())
        if (a->text() == "Holiday")
            holiday = a;
    ASSERT_NE(holiday, nullptr);
    holiday->trigger();
    settle();
    EXPECT_EQ(ExifTagUtil::getAlbumTags(file("B.jpg")), QStringList{"Holiday"});
    // B.jpg gained Holiday and so left the Untagged list still being shown.
    EXPECT_EQ(shownNames(), QStringList{"d.png"}) << "the album's files follow the change";

    selectAlbum("Holiday");
    views().albumFileList->setSelectedFiles({file("a.jpg"), file("B.jpg")});
    for (QAction* a : frame->menus().jmRemoveAlbumTag->actions())
        if (a->text() == "Holiday")
            a->trigger();
    settle();
    // a.jpg and B.jpg lose Holiday, leaving c.jpg.
    EXPECT_EQ(shownNames(), QStringList{"c.jpg"});

    // A new album: registered as typed, written trimmed.
    views().albumFileList->setSelectedFile(file("c.jpg"));
    // Leading and trailing spaces test that the list keeps the name as typed while the file gets
    // it trimmed.
    nextName = QString("  Trip  ");
    frame->menus().jpmiNewAlbumTag->trigger();
    settle();
    EXPECT_TRUE(frame->albums().tagListModel().getTags().contains("  Trip  "));
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(file("c.jpg")).contains("Trip"));

    // Nothing selected: said, nothing written.
    views().albumFileList->clearSelection();
    // With nothing selected, the menu item must raise exactly this message; pending() of 0 shows
    // it was asked.
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    holiday->trigger();
    settle();
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Albums, GatheringFindsNamesWrittenElsewhereAndAddRegistersWithoutTouchingFiles)
{
    // Written behind the organizer's back (another copy of it, another machine): found by the menu item.
    int status = -1;
    // exiftool writes the album comment straight into B.jpg, outside the program; the test needs
    // exiftool installed.
    runTool("exiftool", {"-q", "-overwrite_original", "-UserComment=" + ExifTagUtil::ALBUM_TAG_HEADER + "Attic", file("B.jpg")}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(frame->albums().tagListModel().getTags().contains("Attic"));
    frame->menus().jmiGetTagsFromLoadedFiles->trigger();
    settle();
    EXPECT_TRUE(frame->albums().tagListModel().getTags().contains("Attic"));

    const QByteArray before = readFile(file("a.jpg"));
    nextName = QString("Later");
    views().jbAddTag->click();
    settle();
    EXPECT_TRUE(frame->albums().tagListModel().getTags().contains("Later"));
    EXPECT_EQ(readFile(file("a.jpg")), before) << "an empty album touches no file";
    nextName = std::nullopt; // cancelled
    views().jbAddTag->click();
    settle();
    // Seven tags: the five from setup plus Attic and Later. The cancelled add registered nothing.
    EXPECT_EQ(frame->albums().tagListModel().getTags().size(), 7);
}

TEST_F(Albums, RemovingAnAlbumUntagsTheFilesItShowsThenUnregistersIt)
{
    // Empty holds no files, so its removal untags nothing.
    frame->albumNames().addTag("Empty");
    settle();
    // Empty and Family with their files shown; Holiday is clicked away before its files have been read:
    // they are read for the removal.
    for (const char* album : {"Empty", "Family", "Holiday"}) {
        SCOPED_TRACE(album);
        views().albumTagList->setSelectedTag(album);
        // Holiday is not settled, so its removal starts before its file list has been read.
        if (QString(album) != "Holiday")
            settle();
        prompter.expectChoice(Prompt::Kind::Confirm, "Remove Tag Confirmation", Prompter::OK);
        views().jbRemoveTag->click();
        settle();
        EXPECT_FALSE(frame->albums().tagListModel().getTags().contains(album));
        EXPECT_EQ(prompter.transcript().last().text, QString("You are about to remove tag:\n\n%1\n\n").arg(album));
    }
    // a.jpg lost Holiday, and c.jpg lost both Family and Holiday.
    EXPECT_EQ(ExifTagUtil::getAlbumTags(file("a.jpg")), QStringList());
    EXPECT_EQ(ExifTagUtil::getAlbumTags(file("c.jpg")), QStringList());
}

TEST_F(Albums, TheTrashLabelUntagsOrDeletesAfterTheWarning)
{
    QMimeData a;
    setUriList(a, {file("a.jpg")});
    selectAlbum("Holiday");
    // Inside a real album, a drop on the trash label only untags, and the file stays.
    EXPECT_TRUE(drop(views().removeLabel, views().removeLabel->rect().center(), a));
    EXPECT_EQ(ExifTagUtil::getAlbumTags(file("a.jpg")), QStringList());
    EXPECT_TRUE(QFileInfo::exists(file("a.jpg")));

    selectAlbum("All Files");
    // Under All Files the same drop deletes, but only after the confirmation; the title is matched
    // exactly as the program spells it.
    prompter.expectChoice(Prompt::Kind::Confirm, "File Deletion Confirmation Dailog", Prompter::CANCEL);
    drop(views().removeLabel, views().removeLabel->rect().center(), a);
    EXPECT_TRUE(QFileInfo::exists(file("a.jpg"))) << "cancelled";
    prompter.expectChoice(Prompt::Kind::Confirm, "File Deletion Confirmation Dailog", Prompter::OK);
    drop(views().removeLabel, views().removeLabel->rect().center(), a);
    EXPECT_FALSE(QFileInfo::exists(file("a.jpg")));
    EXPECT_EQ(prompter.transcript().last().text, "WARNING!!! About to delete files from system permanently");
    settle();
    // a.jpg is gone from the reloaded list.
    EXPECT_EQ(shownNames(), (QStringList{"B.jpg", "c.jpg", "d.png"})) << "reloaded";
}

TEST_F(Albums, AnAlbumNameDroppedOnAFileTagsIt)
{
    selectAlbum("All Files");
    QMimeData name;
    name.setText("Favorites");
    // The notice has an empty title, so the title check compares against an empty string.
    prompter.expect(Prompt::Kind::Notice, "", {}, QString("B.jpg tagged with Favorites"));
    const int row = frame->albums().fileListModel().indexOf(file("B.jpg"));
    const QPoint at = views().albumFileList->visualRect(views().albumFileList->model()->index(row, 0)).center();
    EXPECT_TRUE(drop(views().albumFileList->viewport(), at, name));
    EXPECT_EQ(ExifTagUtil::getAlbumTags(file("B.jpg")), QStringList{"Favorites"});
    EXPECT_EQ(views().albumFileList->getSelectedFiles(), QStringList{file("B.jpg")});
    EXPECT_EQ(prompter.transcript().last().text, "B.jpg tagged with Favorites");
}

TEST_F(Albums, EveryCommandOnSelectedFilesTakesTheAlbumFileListsSelection)
{
    selectAlbum("Holiday");
    views().fileTable->setSelectedFile(file("B.jpg")); // the hidden table's selection is not the Tag View's
    views().albumFileList->clearSelection();
    MainMenus& m = frame->menus();
    // Each command must say nothing is selected, even though the hidden table has B.jpg selected.
    for (QAction* item : {m.jpmiMarkForPrint, m.jpmiMarkForExport, m.jpmiMarkForRescale, m.jpmiPrintSelected, m.jpmiExportSelected,
                          m.jpmiRescaleSelected, m.jpmiRenameSelected, m.jpmiDeleteSelected, m.popupRotate[0]}) {
        SCOPED_TRACE(item->text().toStdString());
        prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
        item->trigger();
        settle();
        EXPECT_EQ(prompter.pending(), 0);
    }
    views().albumFileList->setSelectedFile(file("c.jpg"));
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("1 files added to print list"));
    m.jpmiMarkForPrint->trigger();
    EXPECT_EQ(frame->batches().batches().printList, QStringList{file("c.jpg")});
    m.jpmiDeleteSelected->trigger(); // the popup's delete does not ask
    settle();
    EXPECT_FALSE(QFileInfo::exists(file("c.jpg")));
    EXPECT_TRUE(QFileInfo::exists(file("B.jpg")));
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Albums, TaggingAPictureThatIsNotAJpegShowsTheJpegMadeOfIt)
{
    selectAlbum("Untagged");
    views().albumFileList->setSelectedFile(file("d.png"));
    // Tagging a PNG asks first, and YES has it turned into d.jpg, which then gets the tag.
    prompter.expectChoice(Prompt::Kind::Confirm, "Invalid File Type Dialog", Prompter::YES);
    for (QAction* a : frame->menus().jmAddAlbumTag->actions())
        if (a->text() == "Holiday")
            a->trigger();
    settle();
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(file("d.jpg")).contains("Holiday"));
    EXPECT_TRUE(waitUntil([&] {
        const QStringList listed = frame->catalogue().getUnfilteredFileList();
        return listed.contains(file("d.jpg")) && !listed.contains(file("d.png"));
    }, 5000)) << "the views show the JPEG, not the picture it replaced";
}

TEST_F(Albums, TheFileListDeletesWheelsAndOpensThePopup)
{
    selectAlbum("All Files");
    DnDDvdoFileList* list = views().albumFileList;
    // A notch towards the user selects the next file; at the last file it stays.
    const auto wheelTowardsUser = [&] {
        // An angle delta of -120 is one wheel notch towards the user.
        QWheelEvent wheel(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
    };
    // Index 2 moves to 3, the last of the four files, and a further notch leaves it at 3.
    list->setSelection(2);
    wheelTowardsUser();
    EXPECT_EQ(list->getSelection(), 3);
    wheelTowardsUser();
    EXPECT_EQ(list->getSelection(), 3);

    // A right press opens the views' popup with its items.
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return frame->menus().fileTableMenu->isVisible(); }, 2000));
    QStringList items;
    for (const QAction* a : frame->menus().fileTableMenu->actions())
        if (!a->isSeparator())
            items << a->text();
    // The popup's texts are compared letter for letter, including "form".
    EXPECT_EQ(items, (QStringList{"Add album tag to selected files", "Remove album tag form selected files", "Mark for batch printing",
                                  "Mark for batch exporting", "Mark for batch rescaling", "Print selected files", "Export selected files",
                                  "Rescale selected files", "Rename selected files", "Delete selected files", "Rotate Image"}));
    frame->menus().fileTableMenu->close();

    // Delete asks first; Shift+Delete does not.
    list->setSelectedFile(file("B.jpg"));
    QApplication::setActiveWindow(frame.get());
    list->setFocus();
    EXPECT_TRUE(waitUntil([&] { return list->hasFocus(); }, 2000));
    // Delete asks for confirmation, and CANCEL keeps the file. Shift+Delete raises no prompt,
    // which would otherwise fail on the empty queue.
    prompter.expectChoice(Prompt::Kind::Confirm, "Delete Files Confirmation", Prompter::CANCEL);
    QTest::keyClick(list, Qt::Key_Delete);
    settle();
    EXPECT_TRUE(QFileInfo::exists(file("B.jpg")));
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(file("B.jpg")); }, 5000));
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Albums, AReloadInTheTagViewKeepsTheSelectionAndARotationShowsTurned)
{
    selectAlbum("Holiday");
    views().albumFileList->setSelectedFile(file("c.jpg"));
    ASSERT_TRUE(waitUntil([&] { return views().slidePane->getFile() == file("c.jpg"); }, 5000));
    writeImage(file("e.jpg"), gradientImage({40, 30})); // seen only by a reload
    // Ctrl+R reloads the catalogue, which is how e.jpg becomes known.
    QTest::keyClick(views().albumFileList, Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(waitUntil([&] { return frame->catalogue().getUnfilteredFileList().contains(file("e.jpg")); }, 5000)) << "reloaded";
    settle();
    EXPECT_EQ(views().albumFileList->getSelectedFiles(), QStringList{file("c.jpg")});
    QTest::qWait(300); // the image loader's quiet time
    EXPECT_EQ(views().slidePane->getFile(), file("c.jpg")) << "the picture stays";
    frame->menus().fileCommandItems().popupRotate[0]->trigger(); // clockwise
    settle();
    // The clockwise quarter turn swaps 40 x 30 into 30 x 40 on disk.
    EXPECT_EQ(QImageReader(file("c.jpg")).size(), QSize(30, 40));
    EXPECT_TRUE(waitUntil([&] { return views().sizeLabel->text() == "30 x 40"; }, 5000));
    EXPECT_EQ(views().albumFileList->getSelectedFiles(), QStringList{file("c.jpg")});
}

// The dialog refuses an empty name and a name with commas, each with its own message. A name of
// spaces only passes and is returned untrimmed.
TEST(NewTagDialog, RefusesEmptyAndCommaNamesAndGivesTheTextAsTyped)
{
    ScriptedPrompter prompter;
    NewTagDialog dialog(prompter);
    dialog.show();
    QPushButton* go = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Continue")
            go = b;
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "New Album Tag Dialog");
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("No album tag entered"));
    go->click();
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("The tag cannot contain any commas please remove them and try again"));
    // The comma message is queued before typing, because the next click raises it.
    QTest::keyClicks(dialog.field(), "a,b");
    go->click();
    EXPECT_TRUE(dialog.isVisible()) << "stays open";
    // Three spaces get past the empty check, and Return accepts them, closing the dialog.
    dialog.field()->setText("   ");
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.getAlbumTag(), QString("   "));
    EXPECT_EQ(prompter.pending(), 0);
}
