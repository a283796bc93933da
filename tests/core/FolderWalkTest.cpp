/*
 * Checks that a folder walk lists each picture once through symbolic and hard links, link loops,
 * links leaving the root, dangling links, named pipes and names that are not valid text, counting
 * the last two instead of listing them. Each case builds its tree in a fresh temporary home,
 * compares canonical paths, and runs under withinSeconds, so a loop or a blocking open fails the
 * run instead of hanging it. Further tests check the loader's single report of names it could not
 * list, and that every image and metadata reader returns at once on a named pipe and leaves it in
 * place.
 */
#include "ImageFixtures.h"
#include "TempHome.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/FolderWalk.h"
#include "image/ExifFile.h"
#include "image/ExifTagUtil.h"
#include "image/ExivMetadata.h"
#include "image/ImageDateTime.h"
#include "image/ImageIO.h"
#include "image/ImageInfo.h"
#include "util/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Runs fn with a deadline: a walk or a read that hangs fails the test run instead of hanging it.
void withinSeconds(int seconds, const std::function<void()>& fn, const char* what)
{
    auto done = std::async(std::launch::async, fn);
    // Returning on a timeout would not help: the future from std::async waits in its destructor
    // until fn ends.
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::timeout) {
        ADD_FAILURE() << what << " did not end within " << seconds << " s";
        std::fflush(stdout);
        std::_Exit(1); // the hung thread cannot be stopped; end the run rather than hang it
    }
    // get rethrows anything fn threw.
    done.get();
}

void link(const QString& target, const QString& at)
{
    // symlink stores the target as given, so relative targets such as ".." resolve from the link's
    // own folder.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

// Removes what QTemporaryDir cannot: names that are not text.
void removeTree(const QString& dir)
{
    std::error_code ignored;
    // Errors are ignored; this is cleanup after each case.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(dir).toStdString()), ignored);
}

// Resolving links and sorting makes the walk's order and spelling of paths irrelevant, while a
// file listed twice still appears twice.
QStringList canonical(const QStringList& files)
{
    QStringList out;
    for (const QString& f : files)
        out << QFileInfo(f).canonicalFilePath();
    out.sort();
    return out;
}

} // namespace

TEST(FolderWalk, LinksLoopsSpecialFilesAndNamesEachPictureOnce)
{
    struct Case {
        const char* name;
        std::function<void(const QString& root, const QString& outside)> build;
        QStringList expected; // relative to the root ("@" for the folder outside it)
        // Count of names the walk could not turn into text.
        int unreadable = 0;
        // Count of entries that are not regular files, such as pipes.
        int special = 0;
    };
    auto picture = [](const QString& path) { writeImage(path, gradientImage({4, 4})); };
    const Case cases[] = {
        {"link to the parent", [&](const QString& r, const QString&) { picture(r + "/a.jpg"); picture(r + "/sub/b.jpg"); link("..", r + "/sub/up"); },
         {"a.jpg", "sub/b.jpg"}},
        {"link to itself", [&](const QString& r, const QString&) { picture(r + "/a.jpg"); link(".", r + "/self"); }, {"a.jpg"}},
        {"two loop links", [&](const QString& r, const QString&) {
             picture(r + "/a.jpg"); picture(r + "/sub/b.png"); link("..", r + "/sub/up"); link(".", r + "/sub/here"); },
         {"a.jpg", "sub/b.png"}},
        {"link to a sibling", [&](const QString& r, const QString&) { picture(r + "/x/p.jpg"); QDir().mkpath(r + "/y"); link("../x", r + "/y/x"); },
         {"x/p.jpg"}},
        {"link to a folder outside", [&](const QString& r, const QString& o) { picture(r + "/a.jpg"); picture(o + "/far.jpg"); link(o, r + "/far"); },
         {"a.jpg", "@/far.jpg"}},
        {"dangling link", [&](const QString& r, const QString&) { picture(r + "/a.jpg"); link(r + "/gone", r + "/dead.jpg"); }, {"a.jpg"}},
        {"link named errored", [&](const QString& r, const QString& o) { picture(r + "/a.jpg"); picture(o + "/e.jpg"); link(o, r + "/errored"); },
         {"a.jpg"}},
        {"a name that is not text", [&](const QString& r, const QString&) {
             picture(r + "/a.jpg");
             // The byte \xe9 on its own is not valid UTF-8, so this name cannot be built from a
             // QString.
             const QByteArray latin1 = QFile::encodeName(r) + "/caf\xe9.jpg";
             ASSERT_TRUE(QFile::copy(r + "/a.jpg", r + "/tmp.jpg"));
             // The rename works on raw bytes, which QFile cannot do.
             ASSERT_EQ(::rename(QFile::encodeName(r + "/tmp.jpg").constData(), latin1.constData()), 0); },
         {"a.jpg"}, 1},
        {"a named pipe", [&](const QString& r, const QString&) {
             // The pipe takes a picture's name, so only its file type keeps it out of the list.
             picture(r + "/b.jpg"); ASSERT_EQ(::mkfifo(QFile::encodeName(r + "/a.jpg").constData(), 0600), 0); },
         {"b.jpg"}, 0, 1},
        {"hard links in two folders", [&](const QString& r, const QString&) {
             picture(r + "/a/p.jpg"); QDir().mkpath(r + "/b");
             // Hard links give two paths that both canonicalise to themselves, so both are
             // expected.
             ASSERT_EQ(::link(QFile::encodeName(r + "/a/p.jpg").constData(), QFile::encodeName(r + "/b/p.jpg").constData()), 0); },
         {"a/p.jpg", "b/p.jpg"}},
        {"a link to a picture beside it", [&](const QString& r, const QString&) { picture(r + "/a.jpg"); link("a.jpg", r + "/b.jpg"); },
         {"a.jpg"}},
        {"a link from inside to the root", [&](const QString& r, const QString&) {
             // A link deep inside that points back at the root must not make a.jpg or deep/b.jpg
             // appear a second time.
             picture(r + "/a.jpg"); picture(r + "/deep/b.jpg"); QDir().mkpath(r + "/wine/dosdevices"); link(r, r + "/wine/dosdevices/z:"); },
         {"a.jpg", "deep/b.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString root = home.path() + "/root", outside = home.path() + "/outside";
        QDir().mkpath(root);
        QDir().mkpath(outside);
        c.build(root, outside);
        QStringList expected;
        for (const QString& e : c.expected)
            expected << QFileInfo(e.startsWith('@') ? outside + e.mid(1) : root + "/" + e).canonicalFilePath();
        expected.sort();
        withinSeconds(10, [&] {
            FolderWalk walk;
            walk.add(root);
            EXPECT_EQ(canonical(walk.files()), expected);
            EXPECT_EQ(walk.files().size(), expected.size()) << "a picture listed twice";
            EXPECT_EQ(walk.unreadableNames(), c.unreadable);
            if (c.unreadable) {
                // The bad name sits directly in the root, so the root is the first folder
                // reported.
                EXPECT_EQ(walk.firstUnreadableFolder(), root);
            }
            EXPECT_EQ(walk.specialFiles(), c.special);
        }, c.name);
        // removeTree is needed because QTemporaryDir cannot remove the non-text name.
        removeTree(home.path());
    }
}

TEST(FolderWalk, ALoadSaysOnceHowManyNamesItCouldNotList)
{
    TempHome home;
    writeImage(home.path() + "/a.jpg", gradientImage({4, 4}));
    // QFile cannot name them: made with the system's own calls.
    for (const char* bad : {"/x\xe9.jpg", "/y\xe9.png"}) {
        // fopen takes the raw bytes, so the name stays exactly as given.
        const QByteArray path = QFile::encodeName(home.path()) + bad;
        FILE* f = std::fopen(path.constData(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const CatalogueLoader::Collected c = CatalogueLoader::collect({home.path()});
    // Both names are counted though neither is listed.
    EXPECT_EQ(c.unreadableNames, 2);
    // The report gives the count once and the first folder holding such a name.
    EXPECT_EQ(CatalogueLoader::unreadableNamesReport(c),
              "2 picture(s) could not be loaded because their names are not valid text.\nThe first is in:\n" + home.path());
    // A single file with a readable name gives an empty report.
    EXPECT_TRUE(CatalogueLoader::unreadableNamesReport(CatalogueLoader::collect({home.path() + "/a.jpg"})).isEmpty());
    removeTree(home.path());
}

TEST(FolderWalk, APipeChosenExplicitlyIsRefusedByEveryReaderAtOnce)
{
    TempHome home;
    const QString pipe = home.path() + "/a.jpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    withinSeconds(10, [&] {
        QString error;
        // Opening a FIFO for reading blocks until a writer appears, so each reader must check the
        // file type first; the deadline catches any that do not.
        EXPECT_TRUE(ImageIO::read(pipe, &error).isNull());
        EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
        ExifFile::Contents contents;
        EXPECT_FALSE(ExifFile::read(pipe, &contents));
        EXPECT_FALSE(ImageInfo::read(pipe).has_value());
        QStringList items;
        EXPECT_FALSE(ExivMetadata::readItems(pipe, &items, &error));
        EXPECT_TRUE(ExifTagUtil::getAlbumTags(pipe).isEmpty());
        EXPECT_FALSE(ExifTagUtil::addImageAlbumTag(pipe, "Sea", false));
        EXPECT_FALSE(ImageDateTime::setImageDateTime(pipe, QDateTime::currentDateTime()));
        (void)ImageDateTime(pipe);
        EXPECT_FALSE(FileUtil::copyFile(pipe, home.path() + "/copy.jpg", nullptr, &error));
    }, "reading a named pipe");
    struct stat st;
    // lstat does not follow links, so it reports on the pipe itself.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was neither renamed nor replaced";
    // System is needed for QDir to list a pipe, and no copy or temporary file may appear beside
    // it.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"a.jpg"}) << "nothing left beside it";
}
