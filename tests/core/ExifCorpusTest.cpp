// Every write we make into a camera file, checked on real files from thirteen makers in both byte orders:
// nothing outside the EXIF APP1 changes, every tag another reader lists keeps its value, and the block
// does not grow with repeated writes.
#include "Guards.h"
#include "ImageFixtures.h"
#include "TempHome.h"
#include "image/ExifFile.h"
#include "image/JpegSegments.h"
#include "image/ExifTagUtil.h"
#include "image/ImageDateTime.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// One file's exiftool result: every tag as compact JSON text, the set of warning texts, and
// whether validation reported any error.
struct Reading {
    QMap<QString, QString> tags;
    QSet<QString> warnings;
    bool errors = false;
};

// Tags we change on purpose, and what exiftool derives from the file system or from them.
bool ours(const QString& key)
{
    // Keys are exiftool group:tag names as printed with -G1. The steps rewrite the user comment
    // and the date fields. File, System, ExifTool and Composite values follow from the file's size
    // and times or from other tags. All of these are skipped when before and after are compared.
    static const QStringList changed = {"ExifIFD:UserComment", "ExifIFD:CreateDate", "ExifIFD:DateTimeOriginal",
                                        "IFD0:DateTimeOriginal"};
    return changed.contains(key) || key.startsWith("File:") || key.startsWith("System:") || key.startsWith("ExifTool:")
        || key.startsWith("Composite:") || key == "SourceFile";
}

QMap<QString, Reading> exiftool(const QStringList& files)
{
    QMap<QString, Reading> out;
    // -j prints JSON, -a keeps duplicate tags, -u adds unknown ones, -G1 prefixes each key with
    // its group and -n prints numbers unconverted.
    const QJsonArray all = QJsonDocument::fromJson(runTool("exiftool", QStringList{"-j", "-a", "-u", "-G1", "-n"} + files)).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        Reading& r = out[o.value("SourceFile").toString()];
        // Each value is wrapped in a one-element array and serialized compactly, so strings,
        // numbers and arrays compare as exact text; the number 3 becomes [3].
        for (auto it = o.begin(); it != o.end(); ++it)
            r.tags[it.key()] = QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact));
    }
    // Validation, as text: one "======== file" header per file when there are several.
    const QString text = QString::fromUtf8(runTool("exiftool", QStringList{"-a", "-G1", "-s", "-validate", "-warning", "-error"} + files));
    // A single file gets no header line, so its name is set in advance. With several files, lines
    // before the first header go to the empty name.
    QString current = files.size() == 1 ? files.first() : QString();
    for (const QString& line : text.split('\n')) {
        if (line.startsWith("======== ")) {
            // Drops the eight equals signs and the space that make up the header marker.
            current = line.mid(9).trimmed();
            continue;
        }
        // Result lines read name: text, and anything without a colon is ignored.
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QString name = line.left(colon).simplified();
        if (name.endsWith("Warning"))
            out[current].warnings.insert(line.mid(colon + 1).trimmed());
        // An error is either a line whose name ends in Error or a Validate line whose text
        // mentions Error.
        if (name.endsWith("Error") || (name.endsWith("Validate") && line.contains("Error")))
            out[current].errors = true;
    }
    return out;
}

QByteArray tiffOf(const QString& path)
{
    JpegHeader h;
    // The TIFF bytes inside the EXIF APP1 segment, starting with the byte-order mark; empty when
    // the header cannot be read that far.
    return h.read(path, JpegHeader::Walk::UNTIL_EXIF, nullptr) ? h.exifTiff() : QByteArray();
}

QByteArray fieldValue(const QString& path, uint16_t tag, uint16_t* type = nullptr)
{
    ExifFile::Contents c;
    if (!ExifFile::read(path, &c) || !c.hasExif)
        return {};
    // Looks only in the EXIF directory, not IFD0, and stores the field's TIFF type in type when a
    // pointer is given.
    const TiffIfd* exif = c.block.directory(IfdKind::EXIF);
    const TiffEntry* e = exif ? exif->find(tag) : nullptr;
    if (!e)
        return {};
    if (type)
        *type = e->type;
    return c.block.value(*e);
}

bool exiv2Clean(const QString& path)
{
    int status = 0;
    QByteArray errors;
    runTool("exiv2", {"-pa", path}, &status, &errors);
    // Clean means exit status 0 and no Error in the error text runTool collected.
    return status == 0 && !errors.contains("Error");
}

} // namespace

TEST(ExifCorpus, EveryWriteKeepsTheRestOfEveryCameraFile)
{
    const QString corpus = QStringLiteral(ZENTROVA_TESTDATA "/camera");
    QStringList names = QDir(corpus).entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name);
    // The corpus must hold exactly 27 pictures, so a changed corpus fails before any write.
    ASSERT_EQ(names.size(), 27);
    TempHome home;
    QStringList files;
    QMap<QString, QByteArray> original;
    for (const QString& n : names) {
        // Every write goes to a copy in the temporary home, and the copy's original bytes are kept
        // for comparison.
        const QString copy = home.path() + "/" + n;
        ASSERT_TRUE(QFile::copy(corpus + "/" + n, copy));
        files << copy;
        original[copy] = readFile(copy);
    }
    const bool haveExiftool = toolInstalled("exiftool");
    const bool haveExiv2 = toolInstalled("exiv2");
    // Baselines come from the untouched copies. An absent tool leaves its baseline empty, and its
    // checks are skipped.
    const QMap<QString, Reading> before = haveExiftool ? exiftool(files) : QMap<QString, Reading>();
    QMap<QString, bool> exiv2Before;
    for (const QString& f : files)
        exiv2Before[f] = haveExiv2 && exiv2Clean(f);

    const QDateTime stamp(QDate(2010, 3, 5), QTime(14, 22, 10));
    struct Step {
        const char* what;
        std::function<bool(const QString&)> run;
        QByteArray comment; // the UserComment afterwards
    };
    // The steps run in order on the same files, so each expected comment builds on the last:
    // Holiday, then Holiday,Family, then Family alone. Stamping a date leaves the comment as it
    // was.
    const QList<Step> steps = {
        {"add Holiday", [](const QString& f) { return ExifTagUtil::addImageAlbumTag(f, "Holiday"); }, "TolvexAlbumTags:Holiday"},
        {"add Family", [](const QString& f) { return ExifTagUtil::addImageAlbumTag(f, "Family"); }, "TolvexAlbumTags:Holiday,Family"},
        {"remove Holiday", [](const QString& f) { return ExifTagUtil::removeImageAlbumTag(f, "Holiday"); }, "TolvexAlbumTags:Family"},
        {"stamp a date", [&](const QString& f) { return ImageDateTime::setImageDateTime(f, stamp); }, "TolvexAlbumTags:Family"},
    };
    for (const Step& step : steps) {
        for (const QString& f : files) {
            SCOPED_TRACE(QString("%1 on %2").arg(step.what, QFileInfo(f).fileName()).toStdString());
            ASSERT_TRUE(step.run(f));
            const QByteArray now = readFile(f);
            // withoutExif drops the EXIF APP1, so a change to any other byte fails here.
            EXPECT_EQ(withoutExif(now), withoutExif(original[f])) << "bytes outside the EXIF APP1 changed";
            // Compared with the corpus source; a file that had no EXIF must get a little-endian II
            // block.
            const QByteArray oldTiff = tiffOf(corpus + "/" + QFileInfo(f).fileName());
            const QByteArray newTiff = tiffOf(f);
            EXPECT_EQ(newTiff.left(2), oldTiff.isEmpty() ? QByteArray("II") : oldTiff.left(2)) << "byte order";
            uint16_t type = 0;
            // At every step the comment sits in the EXIF directory typed as BYTE.
            EXPECT_EQ(fieldValue(f, ExifTag::USER_COMMENT, &type), step.comment);
            EXPECT_EQ(type, TiffType::BYTE);
            // Dates are checked only after the stamp step: both EXIF text fields, and the calendar
            // value read through ImageDateTime.
            if (QByteArray(step.what) == "stamp a date") {
                EXPECT_EQ(fieldValue(f, ExifTag::CREATE_DATE), QByteArray("2010:03:05 14:22:10"));
                EXPECT_EQ(fieldValue(f, ExifTag::DATE_TIME_ORIGINAL), QByteArray("2010:03:05 14:22:10"));
                EXPECT_EQ(ImageDateTime(f).getCalendar(), stamp);
            }
            if (haveExiv2 && exiv2Before[f]) {
                EXPECT_TRUE(exiv2Clean(f)) << "exiv2 reports an error";
            }
        }
        // Without exiftool only the per-file checks above run.
        if (!haveExiftool)
            continue;
        const QMap<QString, Reading> after = exiftool(files);
        for (const QString& f : files) {
            SCOPED_TRACE(QString("%1 on %2").arg(step.what, QFileInfo(f).fileName()).toStdString());
            const Reading& b = before[f];
            const Reading& a = after[f];
            // Every tag exiftool listed before, apart from those ours() skips, must come back with
            // identical text; a lost tag shows as <missing>.
            for (auto it = b.tags.begin(); it != b.tags.end(); ++it) {
                if (!ours(it.key())) {
                    EXPECT_EQ(a.tags.value(it.key(), "<missing>").toStdString(), it.value().toStdString()) << it.key().toStdString();
                }
            }
            // No tag may appear that was not there before.
            for (auto it = a.tags.begin(); it != a.tags.end(); ++it) {
                if (!ours(it.key())) {
                    EXPECT_TRUE(b.tags.contains(it.key())) << "new tag " << it.key().toStdString();
                }
            }
            // A validation error is acceptable only if the untouched file already had one.
            EXPECT_FALSE(a.errors && !b.errors) << "exiftool validation reports an error";
            // A block we create holds only our fields, so a validator misses the tags a camera writes.
            const bool hadExifDirectory = [&] {
                TiffBlock t;
                return t.parse(tiffOf(corpus + "/" + QFileInfo(f).fileName())) && t.directory(IfdKind::EXIF);
            }();
            // A new warning must be about UserComment, or be a Missing required warning on a file
            // whose source had no EXIF directory.
            for (const QString& w : a.warnings) {
                if (!b.warnings.contains(w)) {
                    EXPECT_TRUE(w.contains("UserComment") || (!hadExifDirectory && w.startsWith("Missing required")))
                        << "new warning: " << w.toStdString();
                }
            }
        }
    }

    // Repeated writes replace our own tail instead of appending another one.
    for (const QString& f : files) {
        SCOPED_TRACE(QFileInfo(f).fileName().toStdString());
        // Family is already in every file after the steps, so ten more adds must leave the size
        // exactly as it was.
        const qint64 size = QFileInfo(f).size();
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(ExifTagUtil::addImageAlbumTag(f, "Family"));
        EXPECT_EQ(QFileInfo(f).size(), size);
    }
    // Skipping after the checks have run reports which external readers were absent.
    if (!haveExiftool || !haveExiv2)
        GTEST_SKIP() << "checked by our own reader only: " << (haveExiftool ? "" : "exiftool ") << (haveExiv2 ? "" : "exiv2 ")
                     << "not installed";
}
