// The export and import commands with a fake host: the real options and pass phrase dialogs once each,
// scripted answers for the rest, real files.
#include "FakeHost.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "archive/ZipStreamReader.h"
#include "features/archive/ArchiveController.h"
#include "features/archive/ExportOptionsDialog.h"
#include "features/batch/BatchController.h"
#include "features/print/PrintController.h"
#include "util/AppPaths.h"
#include "util/MainSettings.h"
#include "widgets/WidgetPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Collects every file under root at any depth as a path relative to root. The list is sorted, so
// comparing it with an expected list does not depend on the order in which directories are walked.
QStringList namesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Members are built in declaration order. That puts prompter before the host that takes it, and
// host, settings, printing and batches before the ArchiveController that is built from them.
class ArchiveCommands : public TempHomeTest {
protected:
    void SetUp() override
    {
        // SetUp runs after the members are built. It creates TMP_DIR, the folder that the
        // temporary import extracts into and that namesBelow inspects later.
        AppPaths::init();
        AppPaths::ensureAppDir();
        QDir().mkpath(AppPaths::TMP_DIR);
        // The host's root is Photos. Exported pictures come back from an import as a.jpg and
        // 2010/b.jpg, keeping the subfolder below this root.
        host.root = photos;
    }
    // Width is 30 + seed and height 20, so seed 2 gives a 32 by 20 picture. Pictures written with
    // different seeds therefore differ in content.
    QString picture(const QString& relative, int seed = 1) { return writeImage(photos + "/" + relative, gradientImage({30 + seed, 20})); }
    // Queues the answer for a chooser with this title; the chooser returns the single given path.
    void expectFolder(const QString& title, const QString& folder) { prompter.expectChosen(title, {folder}); }
    // Waits for the controller's background jobs, then delivers the events they posted to this
    // thread. Messages, reloads and settings are only observable after that.
    void settle()
    {
        archives.waitForJobs();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QString photos = home.path() + "/Photos";
    ScriptedPrompter prompter;
    FakeHost host{prompter};
    // Remembered export and import folders are read back from this test's own settings file.
    MainSettings settings{home.path() + "/settings.props"};
    QMenu menu;
    // The three actions that the controller reacts to. The import test triggers exportSelected and
    // importZip through them.
    ArchiveItems items{menu.addAction("export"), menu.addAction("popup export"), menu.addAction("import")};
    PrintController printing{host, {}};
    std::array<BatchItems, 3> batchItems{};
    BatchController batches{host, batchItems, printing};
    ArchiveController archives{host, items, batches, settings};
};

} // namespace

TEST_F(ArchiveCommands, TheOptionsDialogEnablesChecksAndAnswers)
{
    // A folder and a file were loaded last. The default name expected below joins Summer and
    // Winter.
    host.lastLoad = {home.path() + "/Photos/Summer", home.path() + "/Photos/Winter/x.jpg"};
    QDir().mkpath(home.path() + "/Photos/Summer");
    // The name field is filled from this supplier once zipping is ticked.
    ExportOptionsDialog dialog(nullptr, prompter, [&] { return Export::defaultArchiveName(host.lastLoad, QDateTime::currentDateTime()); });
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dialog.nameField->isEnabled());
    EXPECT_FALSE(dialog.encryptBox->isEnabled());
    dialog.zipBox->setChecked(true);
    EXPECT_EQ(dialog.nameField->text(), "Summer_Winter.zip");
    EXPECT_TRUE(dialog.encryptBox->isEnabled());
    EXPECT_FALSE(dialog.passField->isEnabled());
    dialog.encryptBox->setChecked(true);
    EXPECT_TRUE(dialog.passField->isEnabled() && dialog.retypeField->isEnabled());

    struct Check {
        const char* name;
        const char* pass;
        const char* retype;
        QString message;
    };
    // Three refusals in order: an empty name, a seven-character phrase, and a retype that differs
    // in its last digit. An eight-character matching phrase is accepted later. Each refusal must
    // show its message and leave the dialog unaccepted.
    for (const Check& c : {Check{"", "", "", "Invalid file name"}, Check{"x.zip", "1234567", "1234567", ExportOptionsDialog::TOO_SHORT},
                           Check{"x.zip", "12345678", "12345679", ExportOptionsDialog::NO_MATCH}}) {
        dialog.nameField->setText(c.name);
        dialog.passField->setText(c.pass);
        dialog.retypeField->setText(c.retype);
        // The prompt is queued before the click because QPushButton::click runs the checks
        // synchronously. The scripted answer must already be waiting.
        prompter.expect(Prompt::Kind::Message, "Message", {}, c.message);
        dialog.continueButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "stays open";
    }
    // Ticking delete warns once. The following untick must show nothing, or the pending count
    // would not end at zero.
    prompter.expect(Prompt::Kind::Message, "WARNING!!!", {}, QString("WARNING!!! Selecting this will destroy the source files"));
    dialog.deleteBox->setChecked(true);
    dialog.deleteBox->setChecked(false); // unticking says nothing
    // Name x.zip and phrase 12345678 remain from the last loop pass. Only the retype changes, and
    // now it matches.
    dialog.retypeField->setText("12345678");
    dialog.continueButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.getPassPhrase(), QString("12345678"));
    // The phrase is reported only while encryption is ticked, whatever text is still in the field.
    dialog.encryptBox->setChecked(false);
    EXPECT_EQ(dialog.getPassPhrase(), std::nullopt) << "typed, then unticked: no encryption";
    dialog.zipBox->setChecked(false);
    EXPECT_EQ(dialog.getZipFileName(), std::nullopt) << "loose copies";
    EXPECT_EQ(prompter.pending(), 0);

    // With no loaded paths, the default is archive_ plus the date as yyyyMMdd and the time as
    // HHmmss. For example, 4 May 2010 14:22:10 gives archive_20100504_142210.zip.
    EXPECT_TRUE(QRegularExpression("^archive_\\d{8}_\\d{6}\\.zip$").match(Export::defaultArchiveName({}, QDateTime::currentDateTime())).hasMatch());
    EXPECT_EQ(Export::defaultArchiveName({}, QDateTime(QDate(2010, 5, 4), QTime(14, 22, 10))), "archive_20100504_142210.zip");
    // Here the two folder names are 40 and 30 characters long. The result keeps only the first
    // name and ends in _etc.zip, unlike Summer_Winter.zip.
    EXPECT_EQ(Export::defaultArchiveName({"/p/" + QString(40, 'a') + "/x.jpg", "/p/" + QString(30, 'b') + "/y.jpg"}, {}), QString(40, 'a') + "_etc.zip");
}

TEST_F(ArchiveCommands, ExportsFromTheBatchDeleteOnlyAfterAFinishedArchive)
{
    const QString a = picture("a.jpg"), b = picture("2010/b.jpg", 2);
    const QString out = home.path() + "/out";
    batches.batches().exportList = {a, b};
    // Replaces the real options dialog with fixed answers: the name holiday, a phrase, and true as
    // the third value. With true, the sources are deleted after the archive finishes, as the
    // asserts below show.
    archives.askOptions = [] { return ExportOptions{QString("holiday"), QString("long enough"), true}; };
    expectFolder("Choose Export Directory", out);
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("Files exported sucessfully"));
    batches.jpmiExportBatched_actionPerformed();
    settle();
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(settings.valueOr(MainSettings::LASTEXPORTDIR, ""), out);
    // The name holiday gets .zip appended. The leading bytes are how the test sees that the phrase
    // was applied.
    EXPECT_TRUE(readFile(out + "/holiday.zip").startsWith("encrypted")) << ".zip appended";
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    // Exactly one reload follows the deletion.
    EXPECT_EQ(host.reloads.size(), 1) << "the views lose the deleted files";

    // The same file twice: the archive ends at the second, nothing is deleted, no success.
    const QString c = picture("c.jpg", 3);
    // The second c.jpg entry fails as a duplicate and is reported through the host. Because
    // deletion waits for a finished archive, c survives, and no success message is queued.
    batches.batches().exportList = {c, c};
    archives.askOptions = [] { return ExportOptions{QString("twice.zip"), std::nullopt, true}; };
    expectFolder("Choose Export Directory", out);
    batches.jpmiExportBatched_actionPerformed();
    settle();
    EXPECT_EQ(host.errors, QStringList{"duplicate entry: c.jpg"});
    EXPECT_TRUE(QFileInfo::exists(c));
    EXPECT_EQ(prompter.pending(), 0);

    // An export folder that cannot be made.
    const QString blocked = home.write("file-in-the-way", "x") + "/sub";
    prompter.expect(Prompt::Kind::Message, "EXPORT ERROR!!!", {}, "Cannot create export directory:\n\n" + blocked + "\n\n");
    // Called directly, without options or a folder chooser. The error message is the only prompt
    // expected.
    archives.writeExport({c}, std::nullopt, std::nullopt, blocked, false);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(ArchiveCommands, ImportsAskThePassPhraseAndWhereAndLoadTheFolder)
{
    const QString a = picture("a.jpg"), b = picture("2010/b.jpg", 2);
    const QString out = home.path() + "/out";
    // The third value is false, so a and b stay in place after the export.
    archives.askOptions = [] { return ExportOptions{QString("x.zip"), QString("long enough"), false}; };
    host.selection = {a, b};
    expectFolder("Choose Export Directory", out);
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("Files exported sucessfully"));
    items.exportSelected->trigger();
    settle();

    // A seven-character phrase, OK, the field again with the text kept; then the right one.
    expectFolder("Choose File To Import From", out + "/x.zip");
    // A seven-character phrase gets the Invalid Password confirmation, and then the field is asked
    // for again.
    prompter.expectText(Prompt::Kind::Passphrase, "Enter password for encryted file", "1234567");
    prompter.expectChoice(Prompt::Kind::Confirm, "Invalid Password", Prompter::OK);
    prompter.expectText(Prompt::Kind::Passphrase, "Enter password for encryted file", "long enough");
    // Option 0 is the temporary import. The asserts show it extracts into TMP_DIR, loads that
    // folder and opens one file view.
    prompter.expectChoice(Prompt::Kind::Options, "How to import dialog...", 0);
    // This file sits in the temporary folder beforehand. namesBelow later shows it was removed
    // before extraction.
    home.write("tolvex/tmp/left-over.jpg", "from before");
    items.importZip->trigger();
    settle();
    EXPECT_EQ(prompter.pending(), 0);
    const QList<Prompt> asked = prompter.transcript();
    // The second-to-last prompt is the repeated phrase field, which must start with the rejected
    // text.
    EXPECT_EQ(asked[asked.size() - 2].initialText, "1234567") << "the text still in its field";
    EXPECT_EQ(asked.last().text, ArchiveController::WHERE_TO_IMPORT);
    EXPECT_EQ(namesBelow(AppPaths::TMP_DIR), (QStringList{"2010/b.jpg", "a.jpg"})) << "the temporary folder emptied first";
    EXPECT_EQ(host.loads.last(), QStringList{AppPaths::TMP_DIR});
    EXPECT_EQ(host.root, AppPaths::TMP_DIR);
    EXPECT_EQ(host.fileViews, 1);
    EXPECT_EQ(settings.valueOr(MainSettings::LASTIMPORTDIR, ""), out);

    // Permanent, into a folder that holds a file of the same name: both stay.
    const QString keep = home.path() + "/keep";
    home.write("keep/a.jpg", "mine");
    expectFolder("Choose File To Import From", out + "/x.zip");
    prompter.expectText(Prompt::Kind::Passphrase, "Enter password for encryted file", "long enough");
    prompter.expectChoice(Prompt::Kind::Options, "How to import dialog...", 1);
    expectFolder("", keep);
    items.importZip->trigger();
    settle();
    EXPECT_EQ(namesBelow(keep), (QStringList{"2010/b.jpg", "a.jpg", "a_0.jpg"}));
    EXPECT_EQ(readFile(keep + "/a.jpg"), "mine");
    EXPECT_EQ(host.loads.last(), QStringList{keep});

    // A wrong phrase: the message, nothing extracted.
    expectFolder("Choose File To Import From", out + "/x.zip");
    prompter.expectText(Prompt::Kind::Passphrase, "Enter password for encryted file", "wrong phrase");
    items.importZip->trigger();
    settle();
    EXPECT_EQ(host.errors.last(), "No entries in zip file found may be empty, corrupted, or invalid password");
    EXPECT_EQ(host.busy, 0);
    EXPECT_EQ(prompter.pending(), 0);
}

TEST_F(ArchiveCommands, TheRealPassPhraseFieldClosesOnEnterWithTheText)
{
    QString seen;
    // ask() blocks in a modal loop. singleShot(0) makes this inspection run inside that loop, and
    // waitUntil polls until the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = nullptr;
        waitUntil([&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(dialog, nullptr);
        seen = dialog->windowTitle();
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(field->text(), "kept");
        // Without buttons, Return in the field is the only way to close the dialog.
        EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty()) << "only the field";
        field->setText("typed phrase");
        // Return closes the dialog with the field's current text, which replaced the initial kept.
        QTest::keyClick(field, Qt::Key_Return);
    });
    WidgetPrompter widgets;
    Prompt p;
    p.kind = Prompt::Kind::Passphrase;
    p.title = "Enter password for encryted file";
    p.initialText = "kept";
    EXPECT_EQ(widgets.ask(p).text, "typed phrase");
    EXPECT_EQ(seen, "Enter password for encryted file");
}
