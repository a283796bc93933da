// Renaming through its dialog and controller: the dialog's checks and remembered values, the run, the reload.
#include "FakeHost.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "albums/AlbumRegistry.h"
#include "features/organize/RenameController.h"
#include "features/organize/RenameDialog.h"
#include "image/ExifTagUtil.h"
#include "util/AppPaths.h"
#include "util/FileUtil.h"
#include "util/ValueFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {
class Renaming : public TempHomeTest {
protected:
    void SetUp() override
    {
        // Clears the prefix a test may have left behind, so the first dialog below starts with an
        // empty prefix field.
        RenameDialog::forgetLastPrefix();
    }
};
} // namespace

TEST_F(Renaming, TheDialogChecksItsFieldsAndRemembersThePrefixAndTheFolder)
{
    ScriptedPrompter prompter;
    QWidget owner;
    {
        // The first dialog lives in its own block and is destroyed before the second is built, so
        // the second can only show what was stored in the remembered prefix and folder file.
        RenameDialog d(&owner, prompter);
        EXPECT_EQ(d.windowTitle(), "File Renaming Options");
        EXPECT_TRUE(d.prefixField->text().isEmpty());
        EXPECT_FALSE(d.outputBox->isChecked());
        for (QWidget* w : {static_cast<QWidget*>(d.outputLabel), static_cast<QWidget*>(d.outputField), static_cast<QWidget*>(d.browseButton)})
            EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(d.outputField->text(), home.path()) << "no folder chosen yet: the home folder";
        EXPECT_TRUE(d.deleteBox->isChecked());
        EXPECT_TRUE(d.dateBox->isChecked());
        EXPECT_EQ(d.dateBox->text(), "Add last modified year month day formated   YYYY_MM_DD");
        EXPECT_FALSE(d.tagBox->isChecked());

        // The prefix is checked first: with no prefix, Continue shows only this message and leaves
        // the dialog unaccepted.
        prompter.expect(Prompt::Kind::Message, "Message", {}, QString("No prefix entered"));
        d.continueButton->click();
        d.prefixField->setText("Trip");
        d.outputBox->setChecked(true);
        EXPECT_TRUE(d.browseButton->isEnabled());
        // With the output box checked and the prefix now filled in, an empty folder field is the
        // next check to fail.
        d.outputField->clear();
        prompter.expect(Prompt::Kind::Message, "Message", {}, QString("No output directory entered"));
        d.continueButton->click();

        // "..." opens in the parent of the remembered folder and remembers the choice at once.
        const QString chosen = home.path() + "/out";
        QDir().mkpath(chosen);
        // The scripted chooser returns the new out folder; the test then expects it both in the
        // field and in the remembered folder file.
        prompter.expectChosen("Select an output directory", {chosen});
        d.browseButton->click();
        EXPECT_EQ(d.outputField->text(), chosen);
        EXPECT_EQ(ValueFile::readText(AppPaths::RENAME_DIR_FILE), chosen);

        // A folder that does not exist: No keeps the dialog open, Yes makes it with its parents.
        const QString missing = home.path() + "/new/deeper";
        d.outputField->setText(missing);
        // Answered No, the dialog stays cancelled and stores no prefix, which shows the prefix is
        // stored only when the dialog is accepted.
        PromptAnswer no;
        no.choice = Prompter::NO;
        prompter.expect(Prompt::Kind::Confirm, "Confirm Action Dialog", no,
                        "The output directory:\n\n" + missing + "\n\nDoes not exist do you want to create it?\n\n");
        d.continueButton->click();
        EXPECT_TRUE(d.isCanceled());
        EXPECT_TRUE(RenameDialog::lastPrefix().isEmpty());
        // Answered Yes, the folder is made along with its missing parent "new", the dialog is
        // accepted and "Trip" becomes the remembered prefix.
        prompter.expectChoice(Prompt::Kind::Confirm, "Confirm Action Dialog", Prompter::YES);
        d.continueButton->click();
        EXPECT_TRUE(QFileInfo(missing).isDir());
        EXPECT_FALSE(d.isCanceled());
        EXPECT_EQ(d.getOutputDir(), missing);
        EXPECT_EQ(RenameDialog::lastPrefix(), "Trip");
        EXPECT_EQ(ValueFile::readText(AppPaths::RENAME_DIR_FILE), chosen) << "typing does not change the remembered folder";
    }
    {
        // The next dialog offers the prefix and the folder; cancelling keeps the prefix as it was.
        RenameDialog d(&owner, prompter);
        EXPECT_EQ(d.prefixField->text(), "Trip");
        EXPECT_EQ(d.outputField->text(), home.path() + "/out");
        d.prefixField->setText("Other");
        // Cancelling drops the typed "Other", so the stored prefix is still "Trip" and no output
        // folder is given.
        d.cancelButton->click();
        EXPECT_TRUE(d.isCanceled());
        EXPECT_EQ(RenameDialog::lastPrefix(), "Trip");
        EXPECT_EQ(d.getOutputDir(), std::nullopt);
    }
    // Every scripted prompt was consumed, so no expected message went unshown.
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(Renaming, TheCommandRenamesTheSelectionTagsItAndReloadsWithTheNewFiles)
{
    ScriptedPrompter prompter;
    FakeHost host(prompter);
    AlbumRegistry registry;
    QAction item("Rename Selected Files"), popup("Rename selected files");
    // Both actions drive the same controller, and the registry collects the album tags the run
    // adds.
    RenameController renamer(host, {&item, &popup}, registry);
    EXPECT_TRUE(item.isEnabled() && popup.isEnabled());

    // With nothing selected, a message is shown and no dialog opens.
    prompter.expect(Prompt::Kind::Message, "No Selection Made Dialog...", {}, QString("No selections made in the list"));
    item.trigger();

    const QString a = writeImage(home.path() + "/pics/IMG_1.jpg", gradientImage({20, 20}));
    const QString b = writeImage(home.path() + "/pics/IMG_2.jpg", gradientImage({21, 20}));
    host.selection = {a, b};
    // The real dialog, filled in and confirmed as a user would.
    QTimer::singleShot(0, [&] {
        RenameDialog* d = nullptr;
        waitUntil([&] { return (d = qobject_cast<RenameDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(d, nullptr);
        d->prefixField->setText("Trip");
        d->dateBox->setChecked(false);
        d->tagBox->setChecked(true);
        d->continueButton->click();
    });
    popup.trigger();
    // The renaming runs as a background job, so reloads and files are checked only after it
    // finishes.
    renamer.waitForJobs();
    // With the date box unchecked, each name is the prefix plus a four-digit counter from 0000 in
    // selection order: IMG_1 becomes Trip_0000 and IMG_2 becomes Trip_0001, keeping .jpg.
    const QStringList expected = {home.path() + "/pics/Trip_0000.jpg", home.path() + "/pics/Trip_0001.jpg"};
    ASSERT_EQ(host.reloads.size(), 1);
    EXPECT_EQ(host.reloads.last(), expected);
    EXPECT_FALSE(QFileInfo::exists(a) || QFileInfo::exists(b));
    for (const QString& f : expected)
        EXPECT_EQ(ExifTagUtil::getAlbumTags(f), QStringList{"Trip"});
    EXPECT_TRUE(registry.getTags().contains("Trip"));

    // A PNG tagged with the prefix is converted when the user agrees: the reload selects the JPEG made of it,
    // which keeps the picture's date as its time.
    const QString png = writeImage(home.path() + "/pics/shot.png", gradientImage({22, 20}));
    // A fixed modification time makes the date part of the name predictable: 2011-02-03 gives
    // Trip_2011_02_03_0000.
    const QDateTime taken(QDate(2011, 2, 3), QTime(4, 5, 6));
    FileUtil::setModificationTime(png, taken);
    host.selection = {png};
    // No prefix is typed here: the dialog offers "Trip", remembered from the accepted run above,
    // and the date box keeps its default checked state.
    QTimer::singleShot(0, [&] {
        RenameDialog* d = nullptr;
        waitUntil([&] { return (d = qobject_cast<RenameDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(d, nullptr);
        d->tagBox->setChecked(true);
        d->continueButton->click();
    });
    // The PNG triggers an invalid-type confirmation; Yes converts it, so only a JPEG with that
    // name remains.
    prompter.expectChoice(Prompt::Kind::Confirm, "Invalid File Type Dialog", Prompter::YES);
    item.trigger();
    renamer.waitForJobs();
    const QString converted = home.path() + "/pics/Trip_2011_02_03_0000.jpg";
    EXPECT_EQ(host.reloads.last(), QStringList{converted});
    EXPECT_EQ(ExifTagUtil::getAlbumTags(converted), QStringList{"Trip"});
    EXPECT_EQ(QFileInfo(converted).lastModified(), taken);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/pics/Trip_2011_02_03_0000.png"));

    // Closing the dialog renames nothing.
    host.selection = expected;
    QTimer::singleShot(0, [&] {
        QWidget* d = nullptr;
        waitUntil([&] { return (d = QApplication::activeModalWidget()) != nullptr; });
        ASSERT_NE(d, nullptr);
        d->close();
    });
    item.trigger();
    renamer.waitForJobs();
    // The reload count is unchanged from the PNG run, so closing triggered no rename.
    EXPECT_EQ(host.reloads.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(expected[0]));
    EXPECT_EQ(prompter.pending(), 0);
}
