/*
 * Tests album names kept in a JPEG's EXIF user comment: how the comment is decoded by type and
 * character code, how names are parsed after a marker prefix, adding and removing names, and
 * filtering files by them. It also covers the AlbumRegistry that lists those names. The ExifTags
 * fixture writes small gradient JPEGs or copies camera files from the test data into the temporary
 * home, and helpers read the stored field back through ExifFile. Recorder structs capture
 * progress, tag-list and conversion callbacks as lists, so whole sequences compare at once. Later
 * tests cover converting other formats to JPEG, setting aside unreadable files, and camera files
 * whose Exif pointer leads nowhere.
 */
#include "Guards.h"
#include "ImageFixtures.h"
#include "ScriptedPrompter.h"
#include "util/Prompter.h"
#include "TempHome.h"
#include "image/ExifFile.h"
#include "image/ImageDateTime.h"
#include "albums/AlbumRegistry.h"
#include "image/ExifTagUtil.h"
#include "util/FileUtil.h"
#include "util/ProgressTarget.h"
#include "util/ValueFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

struct UserComment {
    uint16_t type = 0;
    QByteArray value;
};

// Reads the first USER_COMMENT found in any directory, with its TIFF type; nullopt when the file
// has no EXIF or no such field.
std::optional<UserComment> userComment(const QString& path)
{
    ExifFile::Contents c;
    if (!ExifFile::read(path, &c) || !c.hasExif)
        return std::nullopt;
    const TiffEntry* e = c.block.findFirst(ExifTag::USER_COMMENT);
    if (!e)
        return std::nullopt;
    return UserComment{e->type, c.block.value(*e)};
}

// Returns 0 if stat fails. A changed inode shows the file was replaced by a new one rather than
// edited in place.
ino_t inodeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Logs each call as text; for example setDeterminate(0, 3, 1) becomes range 0-3 at 1.
struct RecordingBar : ProgressTarget {
    QStringList events;
    void setDeterminate(int minimum, int maximum, int value) override { events << QString("range %1-%2 at %3").arg(minimum).arg(maximum).arg(value); }
    void setValue(int value) override { events << QString("value %1").arg(value); }
    void setIndeterminate(bool on) override { events << (on ? "indeterminate" : "determinate"); }
    void setString(const QString& text) override { events << "text " + text; }
    void setStringPainted(bool on) override { events << (on ? "text shown" : "text hidden"); }
};

// Keeps each announced tag list, one entry per notification.
struct TagListRecorder : TagListListener {
    QList<QStringList> lists;
    void tagListChanged(const TagListEvent& e) override { lists << e.getTagList(); }
};

// Keeps the path of each converted file, in announcement order.
struct ConversionRecorder : FileConversionListener {
    QStringList files;
    void handleFileConversion(const FileConversionEvent& e) override { files << e.getConvertedFile(); }
};

class ExifTags : public TempHomeTest {
protected:
    AlbumRegistry registry;
    // A fresh 24x16 JPEG with no album comment.
    QString jpeg(const QString& name) { return writeImage(home.path() + "/" + name, gradientImage({24, 16})); }
    QString camera(const QString& name)
    {
        // Copies the camera file of that name from the test data, keeping its name.
        const QString copy = home.path() + "/" + name;
        QFile::copy(ZENTROVA_TESTDATA "/camera/" + name, copy);
        return copy;
    }
};

} // namespace

TEST(ExifTagText, UserCommentValuesDecodeByTypeAndCharacterCode)
{
    struct Case {
        uint16_t type;
        QByteArray value;
        std::optional<QString> text;
    };
    // An UNDEFINED value starts with an 8-byte character code. ASCII and JIS give the rest as it
    // is, UNICODE here is read as UTF-8, and eight zero bytes read the rest so that \xe9 gives é.
    // ASCII stops at the first NUL. BYTE and ASCII are read as UTF-8, with a bad byte or cut
    // sequence becoming U+FFFD. SHORT yields no text.
    const Case cases[] = {
        {TiffType::ASCII, QByteArray("Hello\0rest", 10), QString("Hello")},
        {TiffType::BYTE, "Short", QString("Short")},
        {TiffType::UNDEFINED, QByteArray("ASCII\0\0\0Hi there", 16), QString("Hi there")},
        {TiffType::UNDEFINED, QByteArray("UNICODE\0", 8) + QString("caf\u00e9").toUtf8(), QString("caf\u00e9")},
        {TiffType::UNDEFINED, QByteArray(8, '\0') + "caf\xe9", QString("caf\u00e9")},
        {TiffType::UNDEFINED, QByteArray("JIS\0\0\0\0\0", 8) + "abc", QString("abc")},
        {TiffType::BYTE, "TolvexAlbumTags:Caf\xc3\xa9", QString("TolvexAlbumTags:Caf\u00e9")},
        {TiffType::ASCII, "Caf\xc3\xa9", QString("Caf\u00e9")},
        {TiffType::BYTE, "TolvexAlbumTags:Caf\xe9", QString("TolvexAlbumTags:Caf\ufffd")}, // not UTF-8: a byte each
        {TiffType::BYTE, "Caf\xc3", QString("Caf\ufffd")},
        {TiffType::SHORT, "ab", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(ExifTagUtil::decodeUserComment(c.type, c.value), c.text);
    }
}

TEST(ExifTagText, AlbumNamesComeOnlyFromTheMarker)
{
    struct Case {
        const char* comment;
        QStringList names;
    };
    // Only the exact, case-sensitive prefix counts. Names are split on commas, empty names and
    // later duplicates are dropped, and letter case and spaces are kept.
    const Case cases[] = {
        {"TolvexAlbumTags:Holiday,Family", {"Holiday", "Family"}},
        {"TolvexAlbumTags:A,,B,A", {"A", "B"}},
        {"TolvexAlbumTags:", {}},
        {"TolvexAlbumTags:,,,", {}},
        {"TolvexAlbumTags:Holiday,holiday", {"Holiday", "holiday"}},
        {"TolvexAlbumTags: padded ", {" padded "}},
        {"curve: fotogenics point and shoot", {}},
        {"tolvexalbumtags:Holiday", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExifTagUtil::albumNamesIn(c.comment), c.names) << c.comment;
    // The reverse joins the names with commas after the prefix.
    EXPECT_EQ(ExifTagUtil::albumCommentFor({"Holiday", "Family"}), "TolvexAlbumTags:Holiday,Family");
}

TEST_F(ExifTags, AddingAndRemovingWritesTheFieldAsBytes)
{
    const QString f = jpeg("a.jpg");
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(f).isEmpty());
    // Each add here also registers the name in the fixture's registry, which is checked at the
    // end.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Holiday", true, {}, &registry));
    EXPECT_EQ(userComment(f)->type, TiffType::BYTE);
    EXPECT_EQ(userComment(f)->value, "TolvexAlbumTags:Holiday"); // count 23
    // Surrounding spaces are trimmed before the name is stored.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "  Family ", true, {}, &registry));
    EXPECT_EQ(userComment(f)->value, "TolvexAlbumTags:Holiday,Family"); // count 30

    const ino_t before = inodeOf(f);
    // Holiday is already present, so the value stays the same, yet the file is still written anew.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Holiday", true, {}, &registry));
    EXPECT_NE(inodeOf(f), before) << "a re-add still rewrites the file";
    EXPECT_EQ(userComment(f)->value, "TolvexAlbumTags:Holiday,Family");

    ASSERT_TRUE(ExifTagUtil::removeImageAlbumTag(f, "Holiday"));
    ASSERT_TRUE(ExifTagUtil::removeImageAlbumTag(f, "Family"));
    // Removing the last name leaves the bare prefix, and such a file counts as untagged.
    EXPECT_EQ(userComment(f)->value, "TolvexAlbumTags:");
    EXPECT_EQ(ExifTagUtil::getUntagged({f}), QStringList{f});
    // The three reserved entries come first, then the added names in sorted order.
    EXPECT_EQ(registry.getTags(), (QStringList{"All Files", "Untagged", "Favorites", "Family", "Holiday"}));
    // No temporary file is left beside the picture.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"a.jpg"});
}

TEST_F(ExifTags, CameraCommentsAreNotAlbumsAndGetReplaced)
{
    const QString added = camera("NikonD70.jpg");
    // The camera's own comment has no prefix, so it yields no album names, and the first add
    // replaces it.
    EXPECT_TRUE(ExifTagUtil::readImageUserComment(added)->startsWith("curve: fotogenics"));
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(added).isEmpty());
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(added, "Holiday", true, {}, &registry));
    EXPECT_EQ(ExifTagUtil::getAlbumTags(added), QStringList{"Holiday"});

    const QString removed = camera("Ricoh2.jpg");
    // Removing a name the file never had still writes an empty album comment.
    ASSERT_TRUE(ExifTagUtil::removeImageAlbumTag(removed, "Holiday"));
    EXPECT_EQ(userComment(removed)->value, "TolvexAlbumTags:");
    // A path with no file fails.
    EXPECT_FALSE(ExifTagUtil::removeImageAlbumTag(home.path() + "/x.png", "Holiday"));
}

TEST_F(ExifTags, NamesBeyondAsciiRoundTripAndNeverGrow)
{
    const QString f = jpeg("a.jpg");
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Caf\u00e9", true, {}, &registry));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Family", true, {}, &registry));
    EXPECT_EQ(ExifTagUtil::getAlbumTags(f), (QStringList{"Caf\u00e9", "Family"}));
    EXPECT_EQ(ExifTagUtil::filterFilesOn({f}, "Caf\u00e9"), QStringList{f});
    const QByteArray stored = userComment(f)->value;
    // Names are stored as UTF-8 after the prefix.
    EXPECT_EQ(stored, "TolvexAlbumTags:Caf\xc3\xa9,Family");
    // Every later write stores what it read: the same bytes, however often.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Family", true, {}, &registry)) << i;
    EXPECT_EQ(userComment(f)->value, stored);

    // A name garbled by another program (bytes that are not UTF-8) reads as U+FFFD once and stays so.
    const QString g = jpeg("g.jpg");
    ExifChange latin1;
    latin1.removeEverywhere = {ExifTag::USER_COMMENT};
    // Writes a Latin-1 byte straight through ExifFile, bypassing the album functions.
    latin1.addToExif = {{ExifTag::USER_COMMENT, TiffType::BYTE, QByteArray("TolvexAlbumTags:Caf\xe9")}};
    ASSERT_TRUE(ExifFile::rewrite(g, latin1, {}));
    // The first add reads that byte as U+FFFD and stores it as UTF-8; from then on the bytes never
    // change.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(g, "Family", true, {}, &registry));
    const QByteArray once = userComment(g)->value;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(g, "Family", true, {}, &registry));
    EXPECT_EQ(userComment(g)->value, once);
    EXPECT_EQ(ExifTagUtil::getAlbumTags(g), (QStringList{"Caf\ufffd", "Family"}));
}

TEST_F(ExifTags, FilteringKeepsInputOrderAndReportsProgress)
{
    const QString a = jpeg("a.jpg"), b = jpeg("b.jpg"), c = jpeg("c.jpg");
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(c, "Holiday", true, {}, &registry));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(a, "Holiday", true, {}, &registry));
    // b's name differs only in letter case, so it does not match below.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(b, "holiday", true, {}, &registry));
    RecordingBar bar;
    // Matches keep the order of the input, not the order in which files were tagged.
    EXPECT_EQ(ExifTagUtil::filterFilesOn({a, b, c}, "Holiday", &bar), (QStringList{a, c}));
    // The bar is set up and labelled, then advanced once per file checked, reading at 1 after the
    // first file and at 3 after the last.
    EXPECT_EQ(bar.events.mid(0, 5), (QStringList{"indeterminate", "text shown", "determinate", "text Filtering files on tag: Holiday",
                                                 "range 0-3 at 1"}));
    EXPECT_EQ(bar.events.last(), "range 0-3 at 3");

    const QString d = jpeg("d.jpg");
    RecordingBar untagged;
    // UNTAGGED selects files with no album name: d is new, while a has Holiday.
    EXPECT_EQ(ExifTagUtil::filterFilesOn({d, a}, "UNTAGGED", &untagged), QStringList{d});
    EXPECT_TRUE(untagged.events.contains("text Filtering files for untagged"));

    RecordingBar batch;
    // The missing file fails, so 2 of 3 succeed, yet progress still gets one value event per file.
    EXPECT_EQ(ExifTagUtil::albumTagAllFiles({a, d, home.path() + "/missing.jpg"}, "Trip", &batch), 2);
    EXPECT_EQ(batch.events, (QStringList{"range 0-3 at 0", "value 1", "value 2", "value 3"}));
    // Untagging removes only Trip and leaves Holiday on a.
    EXPECT_EQ(ExifTagUtil::albumUntagAllFiles({a, d}, "Trip"), 2);
    EXPECT_EQ(ExifTagUtil::getAlbumTags(a), QStringList{"Holiday"});
}

TEST_F(ExifTags, RegistryRefusesReservedNamesAndAnnouncesSortedLists)
{
    TagListRecorder recorder;
    registry.addTagChangelistener(&recorder);
    // Although it is added twice, the recorder gets one list per change, as the count of 2 below
    // shows.
    registry.addTagChangelistener(&recorder);
    for (const char* reserved : {"favorites", "ALL FILES", "untagged"})
        EXPECT_FALSE(registry.addTag(reserved)) << reserved;
    EXPECT_TRUE(registry.addTag("zoo"));
    EXPECT_FALSE(registry.addTag("zoo"));
    // Returns true because apple and Beach are new, even though zoo and Favorites are not added.
    EXPECT_TRUE(registry.addAllTags({"Beach", "zoo", "Favorites", "apple"}));
    // Nothing new is added here, so it returns false and sends no notification.
    EXPECT_FALSE(registry.addAllTags({"Beach", "FAVORITES"}));
    ASSERT_EQ(recorder.lists.size(), 2);
    // After the reserved three, names are sorted ignoring case: apple, Beach, zoo.
    EXPECT_EQ(recorder.lists.last(), (QStringList{"All Files", "Untagged", "Favorites", "apple", "Beach", "zoo"}));
    EXPECT_TRUE(registry.removeTag("Beach"));
    EXPECT_FALSE(registry.removeTag("Beach"));
    EXPECT_EQ(recorder.lists.size(), 3);

    const QString file = home.path() + "/Zentrova.tags";
    ASSERT_TRUE(registry.storeTagList(file));
    // Only the user names are stored, not the reserved ones.
    EXPECT_EQ(ValueFile::readTextList(file), (QStringList{"apple", "zoo"}));
    ASSERT_TRUE(ValueFile::writeTextList(file, {"b", "A"}));
    // Loading replaces the user names with the file's, sorted: b, A becomes A, b.
    EXPECT_TRUE(registry.loadTagList(file));
    EXPECT_EQ(registry.getTags().mid(3), (QStringList{"A", "b"}));
    EXPECT_FALSE(registry.loadTagList(home.path() + "/none.tags"));
    EXPECT_EQ(registry.getTags().mid(3), (QStringList{"A", "b"})) << "a missing file changes nothing";
    home.write("broken.tags", "not a value file");
    // A file that is not a value file fails and leaves only the default tags, unlike the missing
    // file above.
    EXPECT_FALSE(registry.loadTagList(home.path() + "/broken.tags"));
    EXPECT_EQ(registry.getTags(), ExifTagUtil::DEFAULT_TAGS);
}

TEST_F(ExifTags, LoadingNamesFromFilesRegistersEachOnce)
{
    const QString a = jpeg("a.jpg"), b = jpeg("b.jpg");
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(a, "Sea", true, {}, &registry));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(b, "Hills", true, {}, &registry));
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(b, "Sea", true, {}, &registry));
    AlbumRegistry fresh;
    // Sea is in both files but is listed once, and the names come back sorted.
    fresh.loadTagsFromFiles({a, b});
    EXPECT_EQ(fresh.getTags().mid(3), (QStringList{"Hills", "Sea"}));
}

TEST_F(ExifTags, ConversionPicksAFreeNameAnnouncesAndRemovesTheSource)
{
    ConversionRecorder recorder;
    registry.addFileConversionListener(&recorder);
    const QString taken = jpeg("photo.jpg");
    const QByteArray takenBytes = readFile(taken);
    writeImage(home.path() + "/photo.png", gradientImage({10, 6}));
    // photo.jpg is taken, so the first free name, photo_0.jpg, is chosen and the existing file is
    // left alone.
    EXPECT_EQ(ExifTagUtil::convertToJpg(home.path() + "/photo.png", &registry), home.path() + "/photo_0.jpg");
    writeImage(home.path() + "/photo.png", gradientImage({10, 6}));
    // The picture's date (a PNG's is its modification time) goes with it.
    const QDateTime taken2010 = QDateTime(QDate(2010, 3, 5), QTime(14, 22, 10));
    ASSERT_TRUE(FileUtil::setModificationTime(home.path() + "/photo.png", taken2010));
    // photo_0.jpg now exists as well, so the number moves on to 1.
    EXPECT_EQ(ExifTagUtil::convertToJpg(home.path() + "/photo.png", &registry), home.path() + "/photo_1.jpg");
    EXPECT_EQ(FileUtil::modificationTime(home.path() + "/photo_1.jpg"), taken2010);
    // Writing an album name into the converted file keeps the date it carried over.
    ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(home.path() + "/photo_1.jpg", "Sea", false));
    EXPECT_EQ(ImageDateTime::getImageDateTime(home.path() + "/photo_1.jpg"), std::optional<QDateTime>(taken2010)) << "kept across the album write";
    // Each conversion is announced once, in order.
    EXPECT_EQ(recorder.files, (QStringList{home.path() + "/photo_0.jpg", home.path() + "/photo_1.jpg"}));
    // The source PNG is removed after a successful conversion.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/photo.png"));
    EXPECT_EQ(readFile(taken), takenBytes);
    EXPECT_EQ(QImageReader(home.path() + "/photo_1.jpg").size(), QSize(10, 6));

    home.write("junk.png", "not a picture");
    // A file that does not decode gives nullopt and is kept.
    EXPECT_FALSE(ExifTagUtil::convertToJpg(home.path() + "/junk.png").has_value());
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/junk.png"));
}

TEST_F(ExifTags, AnotherFormatIsConvertedOnlyWhenThePolicyAllows)
{
    const QString png = writeImage(home.path() + "/shot.png", gradientImage({8, 8}));
    QStringList asked;
    // Makes a policy that records the file name it is asked about and gives a fixed answer.
    auto answer = [&](bool yes) {
        return [&asked, yes](const QString& file) {
            asked << QFileInfo(file).fileName();
            return yes;
        };
    };
    // With an empty policy the PNG is refused without anyone being asked.
    EXPECT_FALSE(ExifTagUtil::addImageAlbumTag(png, "Sea", true, {}, &registry)) << "without a policy: never converted";
    EXPECT_FALSE(ExifTagUtil::addImageAlbumTag(png, "Sea", true, answer(false), &registry));
    EXPECT_TRUE(QFileInfo::exists(png));
    // Agreeing converts the PNG to shot.jpg, deletes the PNG and tags the JPEG.
    EXPECT_TRUE(ExifTagUtil::addImageAlbumTag(png, "Sea", true, answer(true), &registry));
    EXPECT_FALSE(QFileInfo::exists(png));
    EXPECT_EQ(ExifTagUtil::getAlbumTags(home.path() + "/shot.jpg"), QStringList{"Sea"});
    // Only the two calls that had a policy asked; the empty policy never did.
    EXPECT_EQ(asked, (QStringList{"shot.png", "shot.png"}));
}

TEST_F(ExifTags, UnreadableJpegsAreRepairedOrSetAside)
{
    // Picture data that is not a JPEG at all, under a JPEG name: re-encoded beside it.
    const QString disguised = home.path() + "/photo.jpg";
    writeImage(home.path() + "/src.png", gradientImage({12, 9}));
    QFile::rename(home.path() + "/src.png", disguised);
    const QByteArray original = readFile(disguised);
    // Reading the disguised PNG finds no albums, but it re-encodes the picture to photo_0.jpg at
    // the same size and moves the original aside.
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(disguised).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(disguised));
    EXPECT_EQ(QImageReader(home.path() + "/photo_0.jpg").size(), QSize(12, 9));
    EXPECT_EQ(readFile(disguised + ".errored"), original) << "the original is kept beside the copy";

    const QString junk = home.write("junk.jpg", "garbage, no picture");
    // Data that decodes as nothing is only moved aside, with no copy made.
    EXPECT_TRUE(ExifTagUtil::getAlbumTags(junk).isEmpty());
    EXPECT_EQ(readFile(junk + ".errored"), "garbage, no picture");
}

TEST_F(ExifTags, AnUnreadableExifDirectoryIsAbsentNotARepair)
{
    // Camera files whose Exif pointer leads nowhere: other readers read their IFD0, so must we, and a
    // plain read must leave the file exactly as it is.
    for (const char* name : {"Pentax.jpg", "Canon1DmkIII.jpg"})
        for (const uint32_t pointer : {0u, 0x7FFFFFF0u}) {
            SCOPED_TRACE(std::string(name) + " pointer " + std::to_string(pointer));
            const QString f = home.path() + "/" + name;
            // Removes the previous iteration's file so each pass starts from the corpus bytes.
            QFile::remove(f);
            QByteArray bytes = readFile(QString(ZENTROVA_TESTDATA "/camera/") + name);
            // The TIFF data starts right after the 6-byte Exif header.
            const qsizetype tiffStart = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
            ExifFile::Contents contents;
            ASSERT_TRUE(ExifFile::read(bytes, &contents));
            const TiffEntry* p = contents.block.directory(IfdKind::IFD0)->find(ExifTag::EXIF_IFD_POINTER);
            ASSERT_NE(p, nullptr);
            // entryPos counts from the TIFF start, and a 12-byte entry holds its value field at
            // offset 8, after tag, type and count.
            const qsizetype at = tiffStart + p->entryPos + 8;
            for (int i = 0; i < 4; ++i) // either byte order: the value reads the same backwards
                bytes[at + i] = char(contents.block.bigEndian() ? pointer >> (24 - 8 * i) : pointer >> (8 * i));
            home.write(name, bytes);

            // A plain read must neither change the file nor leave .errored or _0 copies.
            EXPECT_TRUE(ExifTagUtil::getAlbumTags(f).isEmpty());
            EXPECT_EQ(readFile(f), bytes) << "a read changed the file";
            EXPECT_EQ(QDir(home.path()).entryList({"*.errored", "*_0.jpg"}), QStringList());
            // The write treats the unreadable Exif directory as absent and creates a new one.
            ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Holiday", true, {}, &registry));
            EXPECT_EQ(ExifTagUtil::getAlbumTags(f), QStringList{"Holiday"});
            ExifFile::Contents after;
            ASSERT_TRUE(ExifFile::read(f, &after));
            // The other IFD0 entries must survive the rewrite.
            EXPECT_NE(after.block.findFirst(0x010F), nullptr) << "IFD0's Make is kept";
        }
}
