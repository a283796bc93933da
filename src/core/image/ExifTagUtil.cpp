#include "image/ExifTagUtil.h"

#include "albums/AlbumRegistry.h"

#include "event/ListenerList.h"
#include "image/ExifFile.h"
#include "image/ImageDateTime.h"
#include "image/ImageIO.h"
#include "thread/ParallelFor.h"
#include "util/Console.h"
#include "util/FileUtil.h"
#include "util/Names.h"
#include "util/ProgressTarget.h"
#include "util/ValueFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <vector>
#include <QSet>
#include <mutex>

namespace zentrova {

namespace {

// Text we wrote is UTF-8, so a value that is valid UTF-8 reads as such (pure ASCII reads the same either
// way) and names round-trip exactly. Only bytes that are not UTF-8 read as U+FFFD, one per byte.
QString decodeAscii(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes)
        s.append(uchar(c) > 0x7F ? QChar(QChar::ReplacementCharacter) : QChar(uchar(c)));
    return s;
}

QString decodeWith(const char* encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding);
    if (!decoder.isValid())
        return decodeAscii(bytes);
    return decoder(bytes);
}

bool writeUserComment(const QString& file, const QStringList& names)
{
    ExifChange change;
    change.removeEverywhere = {ExifTag::USER_COMMENT};
    change.addToExif = {{ExifTag::USER_COMMENT, TiffType::BYTE, ExifTagUtil::albumCommentFor(names)}};
    ExifFile::RewriteOptions options;
    options.tempName = ExifFile::TempName::UNIQUE_EXIF;
    QString error;
    if (ExifFile::rewrite(file, change, options, nullptr, &error))
        return true;
    Console::err(QStringLiteral("Cannot write the album tags of ") + file + QStringLiteral(": ") + error);
    return false;
}

// Decodes the image and writes it as base.jpg (base_0.jpg, base_1.jpg... when taken) beside it, without
// metadata; the source is left alone. The new file's path, or no result (nothing written).
std::optional<QString> encodeJpegCopy(const QString& file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    QString error;
    QImage image = ImageIO::read(file, &error);
    if (image.isNull()) {
        Console::err(QStringLiteral("convertToJpg: ") + error);
        return std::nullopt;
    }
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: transparent parts become white, as on paper.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }
    const QString dir = info.absolutePath() + QLatin1Char('/');
    QString target = dir + base + QStringLiteral(".jpg");
    for (int i = 0; QFileInfo::exists(target); ++i)
        target = dir + base + QLatin1Char('_') + QString::number(i) + QStringLiteral(".jpg");
    if (!ImageIO::write(image, target, "jpg", ImageIO::Replace::NEVER, &error)) {
        Console::err(QStringLiteral("convertToJpg: ") + error);
        return std::nullopt;
    }
    // The copy carries none of the source's metadata, but the picture keeps its date: the source's (a PNG's
    // is its modification time) is stamped into the copy, which also gets the source's time. Otherwise the
    // album write that follows a conversion would make the moment of converting its date.
    const QDateTime taken = FileUtil::modificationTime(file);
    ImageDateTime::setImageDateTime(target, taken);
    if (!FileUtil::setModificationTime(target, taken, &error))
        Console::err(QStringLiteral("convertToJpg: ") + error);
    return target;
}

void announceConversion(AlbumRegistry* registry, const QString& target)
{
    if (registry)
        registry->announceConversion(target);
}

// A JPEG whose header or EXIF block cannot be read at all: a re-encoded copy takes its place in the views,
// and the original is kept beside it as NAME.errored (never deleted), so nothing is lost when the decoder
// saw less than another program would. Without a copy the original is only set aside.
std::optional<QString> repair(const QString& file, const QString& firstError, AlbumRegistry* registry)
{
    Console::err(firstError + QLatin1Char(' ') + file + QStringLiteral("\nAttempting to fix"));
    const QString absolute = QFileInfo(file).absoluteFilePath();
    std::optional<QString> copy = encodeJpegCopy(file);
    if (copy) {
        ExifFile::Contents contents;
        if (!ExifFile::read(*copy, &contents)) {
            QFile::remove(*copy);
            copy.reset();
        }
    }
    if (!copy)
        Console::err(firstError + QStringLiteral(" cannot repair ") + file);
    QFile f(absolute);
    if (!f.rename(absolute + QStringLiteral(".errored")))
        Console::err(QStringLiteral("In ExitTagUtil.readImageUserComment(File):\n\t") + absolute
                     + QStringLiteral("\n\tCannot be converted or saved.\n") + f.errorString());
    if (copy)
        announceConversion(registry, *copy);
    return copy;
}

void setProgressText(ProgressTarget* bar, const QString& text, int max, int value)
{
    bar->setIndeterminate(false);
    bar->setString(text);
    bar->setDeterminate(0, max, value);
}

QStringList filterWithProgress(const QStringList& files, ProgressTarget* bar, const QString& text,
                               const std::function<bool(const QStringList&)>& keep)
{
    if (bar) {
        bar->setIndeterminate(true);
        bar->setStringPainted(true);
    }
    QStringList result;
    if (!bar) {
        // Nobody watches the count: every header on every core, the files kept in their order.
        std::vector<char> kept(std::size_t(files.size()));
        parallelFor(int(files.size()), [&](int i) { kept[std::size_t(i)] = keep(ExifTagUtil::getAlbumTags(files[i])); });
        for (int i = 0; i < files.size(); ++i)
            if (kept[std::size_t(i)])
                result.append(files[i]);
        return result;
    }
    for (int i = 0; i < files.size(); ++i) {
        if (keep(ExifTagUtil::getAlbumTags(files[i])))
            result.append(files[i]);
        setProgressText(bar, text, int(files.size()), i + 1);
    }
    return result;
}

} // namespace

std::optional<QString> ExifTagUtil::decodeUserComment(uint16_t type, const QByteArray& value)
{
    if (type == TiffType::ASCII) {
        const qsizetype nul = value.indexOf('\0');
        return decodeAscii(nul >= 0 ? value.left(nul) : value);
    }
    if (type != TiffType::BYTE && type != TiffType::UNDEFINED)
        return std::nullopt;
    if (value.size() < 8)
        return decodeAscii(value);
    const QByteArray code = value.left(8);
    const QByteArray rest = value.mid(8);
    if (code == QByteArray("ASCII\0\0\0", 8))
        return decodeAscii(rest);
    if (code == QByteArray("JIS\0\0\0\0\0", 8))
        return decodeWith("ISO-2022-JP", rest);
    if (code == QByteArray("UNICODE\0", 8))
        return QString::fromUtf8(rest);
    if (code == QByteArray(8, '\0'))
        return QString::fromLatin1(rest);
    return decodeAscii(value);
}

QStringList ExifTagUtil::albumNamesIn(const QString& comment)
{
    QStringList names;
    if (!comment.startsWith(ALBUM_TAG_HEADER) || comment.size() <= ALBUM_TAG_HEADER.size())
        return names;
    for (const QString& piece : comment.mid(ALBUM_TAG_HEADER.size()).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!names.contains(piece))
            names.append(piece);
    return names;
}

QByteArray ExifTagUtil::albumCommentFor(const QStringList& names)
{
    return (ALBUM_TAG_HEADER + names.join(QLatin1Char(','))).toUtf8();
}

bool ExifTagUtil::isJpegFile(const QString& path)
{
    return Names::isJpegName(path);
}

std::optional<QString> ExifTagUtil::readImageUserComment(const QString& file, AlbumRegistry* registry)
{
    if (!isJpegFile(file))
        return std::nullopt;
    ExifFile::Contents contents;
    QString error;
    if (!ExifFile::read(file, &contents, &error)) {
        if (!FileUtil::isRegularFile(file)) // a folder or a pipe by a picture's name: nothing to read or repair
            return std::nullopt;
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly)) {
            // Not damaged, only out of reach (permissions, a vanished disk): nothing to repair.
            Console::err(error);
            return std::nullopt;
        }
        probe.close();
        const std::optional<QString> repaired = repair(file, error, registry);
        if (!repaired || !ExifFile::read(*repaired, &contents, &error))
            return std::nullopt;
    }
    return userCommentIn(contents, file);
}

std::optional<QString> ExifTagUtil::userCommentIn(const ExifFile::Contents& contents, const QString& file)
{
    if (!contents.hasExif)
        return std::nullopt;
    const TiffEntry* e = contents.block.findFirst(ExifTag::USER_COMMENT);
    if (!e)
        return std::nullopt;
    const std::optional<QString> text = decodeUserComment(e->type, contents.block.value(*e));
    if (!text)
        Console::err(QStringLiteral("UserComment of %1 has field type %2, which holds no text").arg(file).arg(e->type));
    return text;
}

QStringList ExifTagUtil::getAlbumTags(const QString& file, AlbumRegistry* registry)
{
    const std::optional<QString> comment = readImageUserComment(file, registry);
    return comment ? albumNamesIn(*comment) : QStringList();
}

bool ExifTagUtil::addImageAlbumTag(const QString& file, const QString& album, bool fireEvent, const ConversionPolicy& mayConvert,
                                   AlbumRegistry* registry)
{
    QString target = file;
    if (!isJpegFile(target)) {
        if (!mayConvert || !mayConvert(file))
            return false;
        const std::optional<QString> converted = convertToJpg(file, registry);
        if (!converted)
            return false;
        target = *converted;
    }
    const QString name = album.trimmed();
    QStringList names = getAlbumTags(target, registry);
    if (!names.contains(name))
        names.append(name);
    if (!writeUserComment(target, names))
        return false;
    if (registry) {
        registry->addTag(name);
        if (fireEvent)
            registry->fireTagListEvent();
    }
    return true;
}

bool ExifTagUtil::removeImageAlbumTag(const QString& file, const QString& album)
{
    if (!isJpegFile(file))
        return false;
    QStringList names = getAlbumTags(file);
    names.removeOne(album.trimmed());
    return writeUserComment(file, names);
}

int ExifTagUtil::albumTagAllFiles(const QStringList& files, const QString& album, ProgressTarget* bar, const ConversionPolicy& mayConvert,
                                  AlbumRegistry* registry)
{
    if (bar)
        bar->setDeterminate(0, int(files.size()), 0);
    int count = 0;
    for (int i = 0; i < files.size(); ++i) {
        count += addImageAlbumTag(files[i], album, false, mayConvert, registry) ? 1 : 0;
        if (bar)
            bar->setValue(i + 1);
    }
    return count;
}

int ExifTagUtil::albumUntagAllFiles(const QStringList& files, const QString& album, ProgressTarget* bar)
{
    if (bar)
        bar->setDeterminate(0, int(files.size()), 0);
    int count = 0;
    for (int i = 0; i < files.size(); ++i) {
        count += removeImageAlbumTag(files[i], album) ? 1 : 0;
        if (bar)
            bar->setValue(i + 1);
    }
    return count;
}

QStringList ExifTagUtil::filterFilesOn(const QStringList& files, const QString& album, ProgressTarget* bar)
{
    if (album.compare(QLatin1String("untagged"), Qt::CaseInsensitive) == 0)
        return getUntagged(files, bar);
    return filterWithProgress(files, bar, QStringLiteral("Filtering files on tag: ") + album,
                              [&](const QStringList& names) { return names.contains(album); });
}

QStringList ExifTagUtil::getUntagged(const QStringList& files, ProgressTarget* bar)
{
    return filterWithProgress(files, bar, QStringLiteral("Filtering files for untagged"),
                              [](const QStringList& names) { return names.isEmpty(); });
}

std::optional<QString> ExifTagUtil::convertToJpg(const QString& file, AlbumRegistry* registry)
{
    const std::optional<QString> target = encodeJpegCopy(file);
    if (!target)
        return std::nullopt;
    announceConversion(registry, *target);
    if (!QFile::remove(file))
        Console::err(QStringLiteral("convertToJpg: cannot remove ") + file);
    return target;
}


} // namespace zentrova
