// Export to archives and loose copies, and import back, with real files and independent readers.
#include "ImageFixtures.h"
#include "TempHome.h"
#include "archive/ExportJob.h"
#include "archive/ImportJob.h"
#include "archive/PbeCipher.h"
#include "archive/ZipStreamReader.h"
#include "archive/ZipStreamWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Collects what an export or import reports: each failure message in order, and the latest done
// and total pair, so a test can count refused entries or check the total an archive announced.
struct Recorder : ArchiveProgress {
    QStringList failures;
    qint64 last = -1, total = -1;
    // The comma operator stores both values; only the latest call survives, and -1 in either means
    // progress was never reported.
    void progress(qint64 done, qint64 all) override { last = done, total = all; }
    void failure(const QString& message) override { failures << message; }
};

// Every file below a folder, relative, with its bytes.
QMap<QString, QByteArray> tree(const QString& root)
{
    // Keys are paths relative to root, and QMap keeps them sorted, so tests can compare key lists
    // directly.
    QMap<QString, QByteArray> out;
    // Hidden is included so dot-files are not missed; only files are listed, never folders.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out[QDir(root).relativeFilePath(f)] = readFile(f);
    }
    return out;
}

// Fixture with a source folder Photos, which export requests use as the root that entry names are
// relative to, and an output folder out made before each test.
class Archives : public TempHomeTest {
protected:
    QString photos = home.path() + "/Photos";
    QString out = home.path() + "/out";
    void SetUp() override { QDir().mkpath(out); }
    QString picture(const QString& relative, int seed = 1)
    {
        // The seed widens the gradient (41, 42, 43 pixels and so on), so pictures written with
        // different seeds differ in their bytes.
        return writeImage(photos + "/" + relative, gradientImage({40 + seed, 30}));
    }
    ExportResult exportArchive(const QStringList& files, const QString& name, std::optional<QString> pass = std::nullopt)
    {
        // Fields in order: the files, the root they are named from, the output folder, the archive
        // name and the optional pass phrase; progress and failures go to the fixture's recorder.
        ExportRequest r{files, photos, out, name, pass};
        return Export::writeArchive(r, recorder);
    }
    QMap<QString, QByteArray> import(const QString& archive, std::optional<QString> pass, QString* error, Recorder* progress = nullptr,
                                     qint64 limit = ArchiveImport::DEFAULT_MAX_ENTRY_SIZE)
    {
        // Each import starts from an emptied imported folder, so the returned map holds only what
        // this call wrote.
        const QString target = home.path() + "/imported";
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        // Whether the archive is read as encrypted is decided from the file itself, not from
        // whether a pass phrase was passed.
        ArchiveImport in(archive, pass, ArchiveMarker::isEncryptedFile(archive), limit);
        Recorder own;
        // Extraction runs only if open succeeds; either way the files that reached the folder are
        // returned, and error tells why it stopped. Without a caller's recorder, progress goes to
        // a local one.
        if (!in.open(error) || !in.extractAll(target, false, progress ? *progress : own, error))
            return tree(target);
        return tree(target);
    }
    Recorder recorder;
};

} // namespace

// Three pictures at three folder depths check that entry names keep the path below Photos, and the
// entries are then read back three separate ways.
TEST_F(Archives, EntryNamesCountsAndIndependentReaders)
{
    const QStringList files = {picture("a.jpg"), picture("2010/b.jpg", 2), picture("2010/May/c.jpg", 3)};
    const ExportResult result = exportArchive(files, "three.zip");
    ASSERT_TRUE(result.completed) << result.error.toStdString();
    EXPECT_EQ(result.archive, out + "/three.zip");
    QFile zip(result.archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // The archive is read back with the stream reader directly on the file, without the import
    // path.
    DeviceSource source(zip);
    ZipStreamReader reader(source);
    QString error;
    QStringList names;
    while (const std::optional<ZipEntry> e = reader.nextEntry(&error)) {
        names << e->name;
        // Every entry carries the entry count as text in its extra field; the import later uses it
        // as the progress total.
        EXPECT_EQ(e->extra, "3") << "the bare digit 0x33";
        EXPECT_EQ(e->method, 8) << "deflated";
    }
    EXPECT_EQ(names, (QStringList{"a.jpg", "2010/b.jpg", "2010/May/c.jpg"}));
    QString text;
    // unzip and 7z are consulted only when installed; the python3 zipfile check always runs, so
    // python3 must be present.
    if (toolInstalled("unzip")) {
        int status = -1;
        text = QString::fromUtf8(runTool("unzip", {"-t", result.archive}, &status));
        EXPECT_EQ(status, 0) << text.toStdString();
    }
    int status = -1;
    text = QString::fromUtf8(runTool("python3", {"-m", "zipfile", "-t", result.archive}, &status));
    EXPECT_EQ(status, 0) << text.toStdString();
    if (toolInstalled("7z")) {
        text = QString::fromUtf8(runTool("7z", {"t", result.archive}, &status));
        EXPECT_EQ(status, 0) << text.toStdString();
    }
    // Back in, byte for byte, with the total the first entry announced.
    Recorder progress;
    const QMap<QString, QByteArray> back = import(result.archive, std::nullopt, &error, &progress);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // QMap orders keys by character code, so "2010/May/c.jpg" sorts before "2010/b.jpg" ('M'
    // before 'b'), unlike the order in which the entries were written.
    EXPECT_EQ(back.keys(), (QStringList{"2010/May/c.jpg", "2010/b.jpg", "a.jpg"}));
    EXPECT_EQ(back["2010/May/c.jpg"], readFile(files[2]));
    EXPECT_EQ(progress.total, 3);
}

TEST_F(Archives, AnEncryptedExportIsTheMarkerAndThePlainArchiveEncrypted)
{
    const QStringList files = {picture("a.jpg"), picture("b.jpg", 2)};
    const ExportResult plain = exportArchive(files, "plain.zip");
    // Both exports take the same two files, so the encrypted archive can be compared with the
    // plain one byte for byte.
    const ExportResult secret = exportArchive(files, "secret.zip", QString("long enough"));
    ASSERT_TRUE(plain.completed && secret.completed);
    const QByteArray p = readFile(plain.archive), s = readFile(secret.archive);
    // The encrypted file begins with the nine bytes "encrypted", and the cipher text follows.
    EXPECT_EQ(s.left(9), "encrypted");
    // Worked: a 100-byte plain archive gives 9 + (12 + 1) * 8 = 113 bytes; a 104-byte one, already
    // aligned, gives 9 + 14 * 8 = 121.
    EXPECT_EQ(s.size(), 9 + (p.size() / 8 + 1) * 8) << "PKCS #5: a full block when already aligned";
    // openssl with the derived key and vector gives the plain archive back.
    if (toolInstalled("openssl")) {
        // Only 8 bytes of the derived key and of the vector are passed, as single DES in CBC mode
        // takes; DES is found in openssl's legacy provider, so that provider is loaded.
        const PbeCipher::KeyIv k = PbeCipher::derive("long enough");
        QProcess ssl;
        ssl.start("openssl", {"enc", "-d", "-des-cbc", "-provider", "legacy", "-provider", "default", "-K",
                              QByteArray(reinterpret_cast<const char*>(k.key.data()), 8).toHex(), "-iv",
                              QByteArray(reinterpret_cast<const char*>(k.iv.data()), 8).toHex()});
        ASSERT_TRUE(ssl.waitForStarted());
        // Only the cipher text after the nine marker bytes is fed in.
        ssl.write(s.mid(9));
        ssl.closeWriteChannel();
        ASSERT_TRUE(ssl.waitForFinished());
        EXPECT_EQ(ssl.readAllStandardOutput(), p);
    }
    QString error;
    // The right phrase brings both entries back.
    EXPECT_EQ(import(secret.archive, QString("long enough"), &error).size(), 2) << error.toStdString();
    // A wrong pass phrase, and a .crpt that holds a plain archive, are refused alike; nothing is written.
    EXPECT_TRUE(import(secret.archive, QString("wrong phrase"), &error).isEmpty());
    EXPECT_EQ(error, "No entries in zip file found may be empty, corrupted, or invalid password");
    const QString crpt = home.path() + "/x.crpt";
    QFile::copy(plain.archive, crpt);
    EXPECT_TRUE(import(crpt, QString("long enough"), &error).isEmpty());
    EXPECT_EQ(error, "No entries in zip file found may be empty, corrupted, or invalid password");
    // An empty plain archive gets the same refusal without the pass phrase part.
    EXPECT_TRUE(import(home.write("empty.zip", ""), std::nullopt, &error).isEmpty());
    EXPECT_EQ(error, "No entries in zip file found may be empty or corrupted");
}

TEST_F(Archives, NothingIsReplacedAndADuplicateEndsTheArchive)
{
    const QString a = picture("a.jpg"), b = picture("2010/b.jpg", 2);
    // The archive's name is taken: a free one, the old file untouched.
    const QString taken = home.write("out/three.zip", "someone's file");
    const ExportResult first = exportArchive({a, b}, "three.zip");
    // The first free name puts _0 before the extension.
    EXPECT_EQ(first.archive, out + "/three_0.zip");
    EXPECT_EQ(readFile(taken), "someone's file");
    // The same file twice: the archive ends at the second, holding what came before.
    const ExportResult twice = exportArchive({a, b, a}, "twice.zip");
    EXPECT_FALSE(twice.completed);
    EXPECT_EQ(twice.error, "duplicate entry: a.jpg");
    QString error;
    // The archive that stopped is still readable and holds the two entries written before the
    // duplicate.
    EXPECT_EQ(import(twice.archive, std::nullopt, &error).keys(), (QStringList{"2010/b.jpg", "a.jpg"}));

    // Loose copies: names made unique within the export, and nothing already there replaced.
    const QString other = writeImage(home.path() + "/other/a.jpg", gradientImage({9, 9}));
    const QString third = writeImage(home.path() + "/third/a.jpg", gradientImage({8, 8}));
    const QString readme = home.write("docs/README", "read me");
    const QString readme2 = home.write("docs2/README", "read me too");
    const QString loose = home.path() + "/loose";
    QDir().mkpath(loose);
    home.write("loose/a_1.jpg", "already here");
    // The request has no archive name and no phrase; the missing file goes to failed while the
    // others are copied.
    ExportRequest r{{a, other, third, readme, readme2, home.path() + "/missing.jpg"}, photos, loose, std::nullopt, std::nullopt};
    const ExportResult copies = Export::copyLoose(r, recorder);
    EXPECT_EQ(copies.failed, QStringList{home.path() + "/missing.jpg"});
    const QMap<QString, QByteArray> written = tree(loose);
    // Trace: a.jpg is free; other/a.jpg becomes a_0.jpg; third/a.jpg would be a_1.jpg, which is
    // already on disk, so it becomes a_1_0.jpg. README has no extension, so its suffix goes at the
    // end.
    EXPECT_EQ(written.keys(), (QStringList{"README", "README_0", "a.jpg", "a_0.jpg", "a_1.jpg", "a_1_0.jpg"}));
    EXPECT_EQ(written["a_1.jpg"], "already here");
    EXPECT_EQ(written["a_1_0.jpg"], readFile(third));
    EXPECT_EQ(QFileInfo(loose + "/a.jpg").lastModified(), QFileInfo(a).lastModified()) << "the copy keeps the time";

    // Deleting the sources spares the failed ones.
    EXPECT_EQ(Export::deleteSourceFiles({a, b}, {b}), QStringList{a});
    EXPECT_TRUE(QFileInfo::exists(b));
}

TEST_F(Archives, ImportRefusesNamesThatLeaveTheFolderAndStopsAtTheCallersLimit)
{
    struct Name {
        const char* name;
        bool refused;
    };
    // Refused: absolute paths, any ".." component even after a folder, a drive letter and a
    // backslash; a folder entry such as "dir/" passes.
    for (const Name& n : {Name{"a.jpg", false}, Name{"2010/May/a.jpg", false}, Name{"/etc/passwd", true}, Name{"../up.jpg", true},
                          Name{"x/../../up.jpg", true}, Name{"C:/win.jpg", true}, Name{"..\\up.jpg", true}, Name{"dir/", false}})
        EXPECT_EQ(!ArchiveImport::refusalOf(n.name).isEmpty(), n.refused) << n.name;

    // A hostile archive: the good entries come out, the others are refused one by one, nothing lands outside.
    QFile file(home.path() + "/hostile.zip");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    DeviceSink sink(file);
    ZipStreamWriter zip(sink);
    QString error;
    // Names ending in a slash are folder entries and get no data; each other entry holds the four
    // bytes "data".
    for (const char* name : {"good.jpg", "../evil.jpg", "/tmp/evil.jpg", "link/evil.jpg", "link/sub/evil.jpg", "folder/", "folder/inside.jpg",
                             "planted.jpg"}) {
        ASSERT_TRUE(zip.beginEntry(name, {}, QDateTime::currentDateTime(), &error));
        if (!QString(name).endsWith('/')) {
            ASSERT_TRUE(zip.write("data", 4, &error));
        }
    }
    ASSERT_TRUE(zip.finish(&error));
    file.close();
    const QString target = home.path() + "/imported";
    // Making elsewhere through the ".." path also makes the imported folder, where the two links
    // are then planted.
    QDir().mkpath(target + "/../elsewhere");
    QFile::link(home.path() + "/elsewhere", target + "/link"); // a folder link planted in the output folder
    QFile::link(home.path() + "/elsewhere/planted.jpg", target + "/planted.jpg"); // and a dangling file link
    ArchiveImport in(file.fileName(), std::nullopt, false);
    Recorder progress;
    ASSERT_TRUE(in.open(&error));
    EXPECT_EQ(in.maxFileIndex(), 0) << "no count in the extra field";
    EXPECT_TRUE(in.extractAll(target, false, progress, &error)) << error.toStdString();
    // The four refusals are ../evil.jpg, /tmp/evil.jpg and both entries under the planted link;
    // planted.jpg is not refused.
    EXPECT_EQ(progress.failures.size(), 4) << progress.failures.join("\n").toStdString();
    EXPECT_EQ(QDir(home.path() + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing made through the links";
    // The dangling link occupies planted.jpg, so the entry lands under the next free name instead
    // of being written through the link.
    EXPECT_EQ(readFile(target + "/planted_0.jpg"), "data");
    EXPECT_TRUE(QFileInfo::exists(target + "/good.jpg"));
    EXPECT_TRUE(QFileInfo::exists(target + "/folder/inside.jpg"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/evil.jpg"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/elsewhere/evil.jpg"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/evil.jpg"));

    // A file already in the output folder is not replaced.
    home.write("imported/again/good.jpg", "mine");
    QDir(target).removeRecursively();
    // A fresh imported folder already holds a different good.jpg, so the entry must go beside it.
    home.write("imported/good.jpg", "mine");
    ArchiveImport again(file.fileName(), std::nullopt, false);
    ASSERT_TRUE(again.open(&error));
    again.extractAll(target, false, progress, &error);
    EXPECT_EQ(readFile(target + "/good.jpg"), "mine");
    EXPECT_EQ(readFile(target + "/good_0.jpg"), "data");

    // 64 MB of zeros against a 1 MB limit: refused, the partial file gone.
    QFile bomb(home.path() + "/bomb.zip");
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    DeviceSink bombSink(bomb);
    ZipStreamWriter bombZip(bombSink);
    ASSERT_TRUE(bombZip.beginEntry("zeros.jpg", {}, QDateTime::currentDateTime(), &error));
    // One mebibyte of zeros, written 64 times into a single entry.
    const QByteArray zeros(1 << 20, '\0');
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(bombZip.write(zeros.constData(), zeros.size(), &error));
    ASSERT_TRUE(bombZip.finish(&error));
    bomb.close();
    // Zeros deflate to far below 200000 bytes, so a small archive holds a 64 MiB entry.
    EXPECT_LT(bomb.size(), 200000);
    error.clear();
    // The per-entry limit is 1 << 20 = 1048576 bytes, which the entry exceeds 64 times over.
    const QMap<QString, QByteArray> unpacked = import(bomb.fileName(), std::nullopt, &error, nullptr, 1 << 20);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(unpacked.isEmpty()) << "no partial file left";

    // Cut short: the entries before the cut come out, then the reason.
    const ExportResult whole = exportArchive({picture("a.jpg"), picture("b.jpg", 2), picture("c.jpg", 3)}, "cut.zip");
    QByteArray bytes = readFile(whole.archive);
    // Only the first two thirds of the bytes are kept; the checks below require at least one entry
    // to come out and fewer than three.
    const QString cut = home.write("cut.zip", bytes.left(bytes.size() * 2 / 3));
    error.clear();
    const QMap<QString, QByteArray> partial = import(cut, std::nullopt, &error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_GE(partial.size(), 1);
    EXPECT_LT(partial.size(), 3);
}

TEST_F(Archives, ArchivesOfOtherToolsImport)
{
    if (!toolInstalled("zip"))
        GTEST_SKIP() << "zip is not installed";
    picture("a.jpg");
    picture("sub/b.jpg", 2);
    for (const bool extras : {false, true}) {
        SCOPED_TRACE(extras ? "with extra records" : "without extras");
        const QString archive = home.path() + (extras ? "/tagged.zip" : "/bare.zip");
        QProcess zip;
        zip.setWorkingDirectory(photos);
        // zip's -X leaves out extra file attributes, so the two rounds give entries without and
        // with extra records; -r recurses and -q keeps it quiet.
        zip.start("zip", extras ? QStringList{"-qr", archive, "."} : QStringList{"-qrX", archive, "."});
        ASSERT_TRUE(zip.waitForFinished());
        QString error;
        ArchiveImport in(archive, std::nullopt, false);
        ASSERT_TRUE(in.open(&error));
        EXPECT_EQ(in.maxFileIndex(), 0) << "a total of 0: the import goes on";
        Recorder progress;
        const QString target = home.path() + (extras ? "/t1" : "/t2");
        QDir().mkpath(target);
        EXPECT_TRUE(in.extractAll(target, false, progress, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(target + "/sub/b.jpg")) << "folder entries made on the way";
    }
}

// An export that deletes its sources, killed at random moments: a source is gone only when its copy is
// complete on disk under the archive's final name (or as a loose copy).
TEST_F(Archives, AKilledExportDeletesNoSourceBeforeItsCopyIsWhole)
{
    // Incompressible content of camera-picture size, so the export takes long enough to be cut anywhere.
    QRandomGenerator random(20261214);
    QStringList pristine;
    for (int i = 0; i < 24; ++i) {
        // Names run p00 to p23, each holding 1 << 20 random bytes that deflate cannot shrink.
        pristine << home.write(QString("keep/p%1.jpg").arg(i, 2, 10, QChar('0')), randomBytes(random, 1 << 20));
    }
    for (int round = 0; round < 12; ++round) {
        // Even rounds export to an archive and odd rounds to loose copies, six rounds of each.
        const bool archive = round % 2 == 0;
        // Each round restores Photos from the pristine files, so sources deleted in the previous
        // round are back.
        QDir(photos).removeRecursively();
        QDir(out).removeRecursively();
        QDir().mkpath(photos);
        QDir().mkpath(out);
        QStringList files;
        for (const QString& p : pristine) {
            files << photos + "/" + QFileInfo(p).fileName();
            QFile::copy(p, files.last());
        }
        QProcess worker;
        // The export runs in its own process so it can be killed; the output and source folders
        // come before the file list.
        worker.start(REWRITE_WORKER, QStringList{archive ? "--export" : "--export-loose", out, photos} + files);
        ASSERT_TRUE(worker.waitForReadyRead(10000));
        // The kill comes a random 1 to 599 ms after the worker's first output.
        QThread::msleep(random.bounded(1, 600));
        worker.kill();
        ASSERT_TRUE(worker.waitForFinished(10000));

        QMap<QString, QByteArray> copies;
        // The archive is checked only under its final name; if it is absent, copies stays empty,
        // and any deleted source then fails the check below.
        if (archive && QFileInfo::exists(out + "/export.zip")) {
            QString error;
            ArchiveImport in(out + "/export.zip", std::nullopt, false);
            ASSERT_TRUE(in.open(&error));
            Recorder progress;
            const QString target = home.path() + "/check";
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            ASSERT_TRUE(in.extractAll(target, false, progress, &error)) << "a final archive is whole: " << error.toStdString();
            copies = tree(target);
        } else if (!archive) {
            // Loose copies are read straight from the output folder.
            copies = tree(out);
        }
        for (int i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(QString("round %1, %2").arg(round).arg(QFileInfo(files[i]).fileName()).toStdString());
            if (QFileInfo::exists(files[i])) {
                EXPECT_EQ(readFile(files[i]), readFile(pristine[i])) << "a source left is whole";
                continue;
            }
            // Copies are keyed by bare file name, which matches because every source lies directly
            // in Photos.
            ASSERT_TRUE(copies.contains(QFileInfo(files[i]).fileName())) << "deleted without a copy";
            EXPECT_EQ(copies[QFileInfo(files[i]).fileName()], readFile(pristine[i]));
        }
    }
}
