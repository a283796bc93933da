/*
 * Exercises startup against a temporary home folder: making the tolvex folder and its tmp
 * subfolder, the default settings file, the start-folder and dialog-folder files, and the scaling
 * dialog's properties file. Free-standing tests cover matching a folder from command-line words,
 * date text that ignores the locale, whole log entries under concurrent writers, progress captions
 * and the runtime report. Tests that change the current folder or the locale do it through the
 * guards from Guards.h, so the change is undone even when an assertion returns early.
 */
#include "Guards.h"
#include "TempHome.h"
#include "util/AppLog.h"
#include "util/AppPaths.h"
#include "util/CommandLine.h"
#include "util/DateText.h"
#include "util/DialogFolders.h"
#include "util/MainSettings.h"
#include "util/ProgressCaption.h"
#include "util/RuntimeInfo.h"
#include "util/ScalingSettings.h"
#include "util/StartDir.h"
#include "util/ValueFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>

using namespace zentrova;
using zentrova::test::readFile;

// Gives each test a temporary folder, home, that the application's paths resolve against;
// home.write takes paths relative to it.
class AppFolderTest : public zentrova::test::TempHomeTest {};

TEST_F(AppFolderTest, FirstStartMakesFoldersAndDefaultSettingsOnly)
{
    QString failed;
    ASSERT_TRUE(AppPaths::setUp(&failed));
    EXPECT_TRUE(QFileInfo(home.path() + "/tolvex").isDir());
    EXPECT_TRUE(QFileInfo(home.path() + "/tolvex/tmp").isDir());
    MainSettings settings;
    settings.loadProps();
    // Only lastdir is stored on the first load, set to the home folder. lastimportdir and logging
    // are defaults that value() answers without writing them, and lastfile has no default at all.
    EXPECT_EQ(settings.all(), (Properties{{"lastdir", home.path()}}));
    // QDir::Files leaves out the tmp folder, so the props file must be the only file made.
    EXPECT_EQ(QDir(home.path() + "/tolvex").entryList(QDir::Files), QStringList{"Zentrova.props"});
    const QByteArray xml = readFile(home.path() + "/tolvex/Zentrova.props");
    // The settings file is XML with one entry element per key.
    EXPECT_TRUE(xml.contains("<entry key=\"lastdir\">" + home.path().toUtf8() + "</entry>"));
    EXPECT_EQ(settings.value("lastimportdir"), home.path());
    EXPECT_EQ(settings.value("logging"), "false");
    EXPECT_FALSE(settings.value("lastfile").has_value());
}

TEST_F(AppFolderTest, LeftoversInTmpAreRemovedAtTheNextStart)
{
    // A nested leftover checks that the clean-up removes whole subtrees, not just top-level files.
    home.write("tolvex/tmp/left.jpg", "x");
    home.write("tolvex/tmp/unpacked/deep/a.png", "y");
    ASSERT_TRUE(AppPaths::setUp(nullptr));
    EXPECT_TRUE(QDir(home.path() + "/tolvex/tmp").isEmpty());
}

TEST_F(AppFolderTest, AFolderThatCannotBeMadeIsNamed)
{
    // A plain file under the folder's name makes the folder impossible to create, and setUp
    // reports that path through its out-parameter.
    home.write("tolvex", "a file where the folder should be");
    QString failed;
    EXPECT_FALSE(AppPaths::setUp(&failed));
    EXPECT_EQ(failed, home.path() + "/tolvex");
}

TEST_F(AppFolderTest, PropsThatAreNotXmlGiveDefaultsAndStayUntouched)
{
    // Key=value text instead of XML loads as no properties at all, yet value() still answers the
    // default lastdir, and loading does not rewrite the file.
    const QString file = home.write("tolvex/Zentrova.props", "lastdir=/not/xml\n");
    MainSettings settings;
    settings.loadProps();
    EXPECT_TRUE(settings.all().isEmpty());
    EXPECT_EQ(settings.value("lastdir"), home.path());
    EXPECT_EQ(readFile(file), "lastdir=/not/xml\n");
    // setValue writes the file, replacing the non-XML text; a fresh load then sees only that one
    // key, because the broken load stored no defaults.
    settings.setValue("logging", "true");
    MainSettings again;
    again.loadProps();
    EXPECT_EQ(again.all(), (Properties{{"logging", "true"}}));
}

TEST_F(AppFolderTest, StartDirRules)
{
    ASSERT_TRUE(AppPaths::setUp(nullptr));
    // Right after setUp there is no start-folder file, so there is nothing to load.
    EXPECT_FALSE(StartDir::loadStartDir().has_value());
    const QString photos = home.path() + "/Photos";
    QDir().mkpath(photos);
    StartDir::setStartUpDir(photos);
    ASSERT_TRUE(StartDir::storeStartDir());
    EXPECT_EQ(StartDir::loadStartDir(), photos);
    EXPECT_EQ(StartDir::startUpDir(), photos);

    // Removing the folder makes the stored entry stale: loading then answers nothing, though the
    // file stays.
    QDir(photos).removeRecursively();
    EXPECT_FALSE(StartDir::loadStartDir().has_value());
    EXPECT_TRUE(QFileInfo::exists(AppPaths::STARTDIR_FILE)) << "a stale start folder leaves its file alone";
    EXPECT_FALSE(StartDir::storeStartDir()) << "a folder that no longer exists is not stored";

    // Content that is not a usable folder loads as nothing; removing the file reports success.
    home.write("tolvex/Zentrova.startdir", "garbage");
    EXPECT_FALSE(StartDir::loadStartDir().has_value());
    EXPECT_TRUE(StartDir::removeStartDirFile());
    EXPECT_FALSE(QFileInfo::exists(AppPaths::STARTDIR_FILE));
}

TEST_F(AppFolderTest, ImportAndRenameDialogFolders)
{
    ASSERT_TRUE(AppPaths::setUp(nullptr));
    // Import: a missing file is written at once with the home folder.
    EXPECT_EQ(DialogFolders::importChooserFolder(), home.path());
    EXPECT_EQ(ValueFile::readText(AppPaths::IMPORT_DIR_FILE), home.path());
    const QString dest = home.path() + "/Import/2010";
    QDir().mkpath(dest);
    // The import chooser then opens in the parent of the stored destination (Import for
    // Import/2010), and falls back to home once that parent is gone.
    DialogFolders::storeImportDestination(dest);
    EXPECT_EQ(DialogFolders::importChooserFolder(), home.path() + "/Import");
    QDir(home.path() + "/Import").removeRecursively();
    EXPECT_EQ(DialogFolders::importChooserFolder(), home.path());

    // Rename: nothing written on reading; the chooser opens in the parent of the remembered folder.
    EXPECT_EQ(DialogFolders::renameOutputFolder(), home.path());
    EXPECT_FALSE(QFileInfo::exists(AppPaths::RENAME_DIR_FILE));
    const QString out = home.path() + "/Renamed/Out";
    DialogFolders::storeRenameOutputFolder(out);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::RENAME_DIR_FILE)) << "a folder that does not exist is not stored";
    QDir().mkpath(out);
    DialogFolders::storeRenameOutputFolder(out);
    EXPECT_EQ(DialogFolders::renameOutputFolder(), out);
    // The chooser opens one level up from the remembered output folder: Renamed for Renamed/Out.
    EXPECT_EQ(DialogFolders::renameChooserFolder(), home.path() + "/Renamed");
}

TEST_F(AppFolderTest, ScalingSettingsDefaultsAndRoundTrip)
{
    // With no file yet, loading writes one, which the next lines read back.
    ScalingSettings::loadForDialog();
    EXPECT_EQ(ScalingSettings::value(ScalingSettings::LAST_MONITOR_DIR), home.path());
    const QByteArray first = readFile(AppPaths::SCALING_PROPS_FILE);
    // The file starts with a fixed comment line followed by a second comment line.
    EXPECT_TRUE(first.startsWith("#Properties for ScaleMonitor\n#"));
    ScalingSettings::setValue(ScalingSettings::LAST_OUTPUT_DIR, "C:\\Photos\\Sm\u00e5");
    EXPECT_TRUE(readFile(AppPaths::SCALING_PROPS_FILE).contains("lastOutputDir=C\\:\\\\Photos\\\\Sm\\u00E5"));
    ScalingSettings::setValue(ScalingSettings::LAST_OUTPUT_DIR, "changed in memory only");
    // Overwriting the file after the last setValue shows that loadForDialog rereads the disk and
    // drops the value held in memory.
    home.write("tolvex/ScalingDialog.props", "lastOutputDir=D\\:\\\\Out\n");
    ScalingSettings::loadForDialog();
    EXPECT_EQ(ScalingSettings::value(ScalingSettings::LAST_OUTPUT_DIR), "D:\\Out");
}

TEST(CommandLine, LongestReadableFolderWins)
{
    zentrova::test::TempHome home;
    QDir().mkpath(home.path() + "/a");
    QDir().mkpath(home.path() + "/a b");
    home.write("file", "x");
    const QString base = home.path();
    // The words are joined with blanks and the longest join naming a folder wins: "a" + "b" gives
    // "a b", which exists; "a c" does not, so plain "a" is chosen.
    EXPECT_EQ(CommandLine::findFolder({base + "/a", "b"}), base + "/a b");
    EXPECT_EQ(CommandLine::findFolder({base + "/a", "c"}), base + "/a");
    // A file is not a folder, and no words give no folder.
    EXPECT_EQ(CommandLine::findFolder({base + "/file"}), std::nullopt);
    EXPECT_EQ(CommandLine::findFolder({}), std::nullopt);
    QDir().mkpath(base + "/My Photos");
    // Relative words resolve against the current folder, set here and restored when the guard goes
    // out of scope.
    const test::CurrentDirGuard inBase(base);
    EXPECT_EQ(CommandLine::findFolder({"My", "Photos"}), base + "/My Photos");
}

TEST(DateText, EnglishFormWhateverTheLocale)
{
    // A German default locale must not change the English day and month names.
    const test::LocaleGuard german(QLocale(QLocale::German));
    const QDateTime when(QDate(2025, 12, 9), QTime(12, 21, 7), QTimeZone::utc());
    EXPECT_EQ(DateText::format(when), "Tue Dec 09 12:21:07 UTC 2025");
    EXPECT_EQ(DateText::format(QDateTime(QDate(2009, 6, 5), QTime(3, 4, 5), QTimeZone::utc())),
              "Fri Jun 05 03:04:05 UTC 2009");
}

TEST(AppLog, EntriesNeverInterleave)
{
    // An entry is the header, a colon, a newline, the message and a blank line; the blank line is
    // what separates entries below.
    EXPECT_EQ(AppLog::entryFor("D", "message"), "D:\nmessage\n\n");
    const QString before = AppLog::text();
    std::vector<std::thread> threads;
    // Four threads of 50 messages each must give exactly 200 entries.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                AppLog::logMessage(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    for (auto& th : threads)
        th.join();
    // Only the text appended after the earlier snapshot is split, so entries logged before the
    // threads started are ignored.
    const QStringList entries = AppLog::text().mid(before.size()).split("\n\n", Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 200);
    for (const QString& e : entries)
        EXPECT_TRUE(QRegularExpression("^\\w{3} \\w{3} \\d\\d \\d\\d:\\d\\d:\\d\\d \\S+ \\d{4}:\\nthread \\d line \\d+$")
                        .match(e)
                        .hasMatch())
            << e.toStdString();
}

TEST(ProgressCaption, PercentValueOfMaximum)
{
    const QLocale en(QLocale::English);
    // 3 of 12 is 25%, printed before the count.
    EXPECT_EQ(ProgressCaption::caption(3, 12, en), "25% 3 of 12");
    EXPECT_EQ(ProgressCaption::caption(0, 7, en), "0% 0 of 7");
    EXPECT_EQ(ProgressCaption::caption(1, 8, en), "12% 1 of 8"); // 12.5 rounds half to even
    EXPECT_EQ(ProgressCaption::caption(12, 12, en), "100% 12 of 12");
}

TEST(RuntimeInfo, ArgumentsAndStartDirectory)
{
    const QString none = RuntimeInfo::text({}, std::nullopt);
    EXPECT_TRUE(none.endsWith("COMMANDLINE ARGUMENTS:\n    No arguments supplied\n")) << none.toStdString();
    // The expected operating system name makes this test assume it runs on Linux.
    EXPECT_TRUE(none.contains("\nOPERATING SYSTEM INFO\n    Operating system name: Linux\n"));
    EXPECT_TRUE(none.contains("    Version ........ "));
    EXPECT_TRUE(none.contains("    Max Available Memory ..... "));
    const QString some = RuntimeInfo::text({"My", "Photos"}, QStringLiteral("/x/My Photos"));
    EXPECT_TRUE(some.endsWith("    Arg0 = My\n    Arg1 = Photos\n\nSTART DIRECTORY:\n  /x/My Photos\n"));
    // 1 << 19 bytes is half a megabyte and gives 1, one byte less gives 0, so toMegabytes rounds
    // to the nearest megabyte with halves going up.
    EXPECT_EQ(RuntimeInfo::toMegabytes(1 << 19), 1);
    EXPECT_EQ(RuntimeInfo::toMegabytes((1 << 19) - 1), 0);
}
