#pragma once

#include <cstddef>

#include <sys/stat.h>

#include <QDateTime>
#include <QString>

namespace zentrova {

class ProgressTarget;

// File operations shared by export, renaming, reorganizing, importing and the scale monitor.
// Failures answer false and put the platform's text in *error; nothing is thrown.
namespace FileUtil {

constexpr int BUFFER_SIZE = 4096;

// Streams infile to outfile through one 4096-byte buffer, truncating an existing outfile, and gives the copy
// the source's modification time. Progress (maximum = source size) is posted to the bar's own thread.
// A destination written only in part is left on disk. A copy of a file onto itself (the same file, by
// identity, whatever the names) is refused before anything is opened for writing.
bool copyFile(const QString& infile, const QString& outfile, ProgressTarget* bar = nullptr, QString* error = nullptr);

// A copy that never replaces anything: written under a temporary name beside the target and renamed, once
// complete and synced, to the target's name or, when that is taken, the first free base_0.ext, base_1.ext ...
// (the path in *committed); the copy gets the source's modification time. Progress as for copyFile.
bool copyToFreeName(const QString& infile, const QString& target, QString* committed, ProgressTarget* bar = nullptr,
                    QString* error = nullptr);

enum class Put { DONE, TAKEN, FAILED };
// Moves or copies a file to exactly `target` and never replaces anything there: TAKEN when the name is in
// use (then nothing changed). A move within one file system is a single rename; across file systems the
// source is removed only once its copy is complete, synced, and of the source's size and time (a source
// that stays is reported in *error with the answer DONE). The new file keeps the source's modification time.
Put putNoReplace(const QString& src, const QString& target, bool move, ProgressTarget* bar = nullptr, QString* error = nullptr);

// A complete copy, then the source's removal; the copy stays when the removal fails
// ("Cannot remove soucre file: " + the source's file name).
bool moveFile(const QString& src, const QString& dest, ProgressTarget* bar = nullptr, QString* error = nullptr);

// Removes a folder and everything below it. False for a path that is not a folder, and at the first entry
// that cannot be removed (entries not yet reached stay).
bool removeDirectory(const QString& dir);

// Opens a file for reading only when it is a regular file (after following links): a named pipe, socket or
// device is refused before it can block. The descriptor, or -1 with the reason in *error.
// The file's status as opened in *opened, when given (no second look at it needed).
int openRegularFile(const QString& path, QString* error = nullptr, struct stat* opened = nullptr);
// Reads up to `length` bytes at `offset` (retrying short reads and interrupted calls) and answers how many
// were read: fewer only at the file's end or on an error.
std::size_t readAt(int fd, std::size_t offset, std::size_t length, void* into);
// True for a folder this process may create files in.
bool isWritableFolder(const QString& path);
// True for a regular file (after following links); such a file can be opened without blocking.
bool isRegularFile(const QString& path);

// The file's last modification, to the millisecond; a file that cannot be read reads as 1970-01-01 UTC.
QDateTime modificationTime(const QString& path);
// A file time in milliseconds since 1970. Times no calendar of ours holds (more than about 285,000 years
// away, which some file systems store) read as 1970-01-01 UTC, like an unreadable file.
qint64 fileTimeMillis(qint64 seconds, long nanoseconds);
// Sets the file's modification time by its path (a read-only file too); false with the platform's text.
bool setModificationTime(const QString& path, const QDateTime& when, QString* error = nullptr);
// True when both paths name the same existing file (same device and inode).
bool isSameFile(const QString& a, const QString& b);

} // namespace FileUtil
} // namespace zentrova
