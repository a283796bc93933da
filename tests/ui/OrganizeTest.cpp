// "Reorganize Archive" with a fake host: its checks, the questions at the end and the new load.
#include "FakeHost.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "features/organize/OrganizeController.h"
#include "util/AppPaths.h"
#include "util/MainSettings.h"
#include "util/FileUtil.h"
#include "util/StartDir.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

// Checks the reorganize command against a fake host and scripted dialogs, trace by trace.
TEST_F(TempHomeTest, ReorganizingAsksAboutTheSourcesAndTheStartFolderAndLoadsTheArchive)
{
    AppPaths::init();
    AppPaths::ensureAppDir();
    ScriptedPrompter prompter;
    FakeHost host(prompter);
    MainSettings settings(home.path() + "/settings.props");
    QAction item("Reorganize Archive");
    // The controller takes its files from the host's table and hands the new load back to the
    // host.
    OrganizeController organizer(host, &item, settings);
    EXPECT_TRUE(item.isEnabled());
    // Scripts the chooser to return one path as the destination.
    auto folder = [&](const QString& path) { prompter.expectChosen("", {path}); };

    // With no files in the table, triggering the command only shows this message.
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("No files loaded to organize"));
    item.trigger();

    const QString a = writeImage(home.path() + "/cam/a.png", gradientImage({20, 20}));
    const QString b = writeImage(home.path() + "/cam/b.png", gradientImage({21, 20}));
    FileUtil::setModificationTime(a, QDateTime(QDate(2010, 3, 5), QTime(10, 0)));
    FileUtil::setModificationTime(b, QDateTime(QDate(2011, 2, 28), QTime(10, 0)));
    host.table.setFiles({a, b});
    const QString file = home.write("not-a-folder", "x");
    // An existing plain file as the destination is rejected with a message that names it.
    folder(file);
    prompter.expect(Prompt::Kind::Message, "Message", {}, "Destination is not a directory:\n\n" + file + "\n\n");
    item.trigger();

    // No to both: the sources and the start folder stay; the archive is the new load.
    const QString archive = home.path() + "/Archive";
    // Each copy goes under a year folder and a month folder taken from the file's modification
    // time.
    folder(archive);
    prompter.expectChoice(Prompt::Kind::Confirm, "Delete Source Files?", Prompter::NO);
    prompter.expectChoice(Prompt::Kind::Confirm, "Question", Prompter::NO);
    item.trigger();
    organizer.waitForJobs();
    EXPECT_EQ(prompter.pending(), 0);
    // The last question asked is about the start folder. Answering No leaves it unset, while the
    // archive is still loaded and stored as LASTDIR.
    EXPECT_EQ(prompter.transcript().last().text, "Would you like to set Archive as the default start directory?");
    EXPECT_TRUE(QFileInfo::exists(archive + "/2010/March/a.png"));
    EXPECT_TRUE(QFileInfo::exists(archive + "/2011/Febuary/b.png"));
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
    EXPECT_EQ(host.loads.last(), QStringList{archive});
    EXPECT_EQ(settings.valueOr(MainSettings::LASTDIR, ""), archive);

    // Again, with Yes to deleting: nothing copied twice (said), the sources go.
    host.table.setFiles({a, b});
    folder(archive);
    // On a second run over the same files, both already exist in the archive, so nothing is copied
    // again and the user is told so.
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("2 files were already in the archive and were not copied again"));
    prompter.expectChoice(Prompt::Kind::Confirm, "Delete Source Files?", Prompter::YES);
    prompter.expectChoice(Prompt::Kind::Confirm, "Question", Prompter::YES);
    item.trigger();
    organizer.waitForJobs();
    EXPECT_EQ(prompter.pending(), 0);
    // Answering Yes deletes both sources, and the second Yes stores the archive as the start
    // folder.
    EXPECT_FALSE(QFileInfo::exists(a) || QFileInfo::exists(b));
    EXPECT_EQ(QDir(archive + "/2010/March").entryList(QDir::Files), QStringList{"a.png"});
    EXPECT_EQ(StartDir::loadStartDir(), archive);
}
