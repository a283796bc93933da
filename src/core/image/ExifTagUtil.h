#pragma once

#include "event/FileConversionEvent.h"
#include "event/TagListEvent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zentrova {

class AlbumRegistry;
class ProgressTarget;
namespace ExifFile {
struct Contents;
}

// Albums live in the pictures: a JPEG is in an album when the album's name stands in its EXIF UserComment
// behind ALBUM_TAG_HEADER, names separated by commas. This module reads and writes that field; the names
// the program knows are an AlbumRegistry's, which the functions that register a name or announce a
// conversion take (none: nothing is registered or announced).
namespace ExifTagUtil {

inline const QString ALBUM_TAG_HEADER = QStringLiteral("TolvexAlbumTags:");
inline const QString ALL_FILE_TAG = QStringLiteral("All Files");
inline const QString UNTAGGED_TAG = QStringLiteral("Untagged");
inline const QString FAVORITES_TAG = QStringLiteral("Favorites");
inline const QStringList DEFAULT_TAGS = {ALL_FILE_TAG, UNTAGGED_TAG, FAVORITES_TAG};

// --- the field ---
// A UserComment value as text: ASCII up to the first NUL; BYTE and UNDEFINED by their 8-byte character
// code (ASCII, JIS, UNICODE as UTF-8, undefined as ISO-8859-1) or as ASCII; bytes above 0x7F read as U+FFFD
// wherever ASCII is decoded. Other field types give no result.
std::optional<QString> decodeUserComment(uint16_t type, const QByteArray& value);
// The album names of a UserComment text: empty unless it starts with the marker and is longer; empty
// pieces skipped, a repeated name kept at its first place.
QStringList albumNamesIn(const QString& comment);
// "Holiday" and "Family" give the bytes of TolvexAlbumTags:Holiday,Family.
QByteArray albumCommentFor(const QStringList& names);

// True for a name that, lower-cased, ends with ".jpg" or ".jpeg".
bool isJpegFile(const QString& path);

// --- one file ---
// The UserComment's text; an unreadable JPEG is repaired first (see the source).
std::optional<QString> readImageUserComment(const QString& file, AlbumRegistry* registry = nullptr);
QStringList getAlbumTags(const QString& file, AlbumRegistry* registry = nullptr);
// The UserComment's text from a header already read (file names the picture in messages).
std::optional<QString> userCommentIn(const ExifFile::Contents& contents, const QString& file);
// Whether a picture that is not a JPEG may be converted to one so it can be tagged (the caller asks the
// user; this module never does). None: never.
using ConversionPolicy = std::function<bool(const QString& file)>;
// Adds the trimmed name to the file's albums and registers it (the registry announcing the list when told
// to); a file that is not a JPEG is converted first when the policy allows it, and is otherwise refused.
bool addImageAlbumTag(const QString& file, const QString& album, bool fireEvent = true, const ConversionPolicy& mayConvert = {},
                      AlbumRegistry* registry = nullptr);
bool removeImageAlbumTag(const QString& file, const QString& album);

// --- many files ---
int albumTagAllFiles(const QStringList& files, const QString& album, ProgressTarget* bar = nullptr, const ConversionPolicy& mayConvert = {},
                     AlbumRegistry* registry = nullptr);
int albumUntagAllFiles(const QStringList& files, const QString& album, ProgressTarget* bar = nullptr);
QStringList filterFilesOn(const QStringList& files, const QString& album, ProgressTarget* bar = nullptr);
QStringList getUntagged(const QStringList& files, ProgressTarget* bar = nullptr);

// Re-encodes an image as base.jpg (or base_0.jpg, base_1.jpg... when taken), announces it, then deletes
// the source. No result when the image cannot be decoded or written; the source stays.
std::optional<QString> convertToJpg(const QString& file, AlbumRegistry* registry = nullptr);

} // namespace ExifTagUtil

} // namespace zentrova
