#pragma once

#include <QByteArray>
#include <QString>


namespace zentrova {

// Writes a file so that nobody ever sees half of it: the bytes go to a temporary file beside the target,
// are flushed to disk, take the target's permissions, and replace the target in one rename. A symlink is
// followed, so the file it points at is replaced and the link stays. Until commit() the target is untouched;
// a writer destroyed without commit() removes its temporary file.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(QString* error = nullptr);
    bool write(const char* data, qint64 size, QString* error = nullptr);
    bool write(const QByteArray& data, QString* error = nullptr) { return write(data.constData(), data.size(), error); }
    // With replaceExisting false an existing target is never replaced: the commit fails instead.
    bool commit(QString* error = nullptr, bool replaceExisting = true);
    // Commits without replacing anything: under the target's name when it is free, otherwise under the first
    // free one of base_0.ext, base_1.ext ... (the path taken in *committed).
    bool commitFree(QString* committed, QString* error = nullptr);
    // The names commitFree tries after the target's own: base + "_" + k + extension ("README" → "README_0").
    static QString numberedName(const QString& fileName, int k);
    void abort();

    // A rename that refuses to replace an existing file (errno EEXIST); link + unlink where the file system
    // lacks the flag. 0 on success, -1 with errno set.
    static int renameNoReplace(const QByteArray& from, const QByteArray& to);
    // Makes a rename in the file's folder durable.
    static void syncFolderOf(const QString& file);

    QString targetPath() const { return resolved; }
    QString temporaryPath() const { return tempPath; }

    // Writes the whole content under the file's lock (PathLock), so a reader never overlaps a writer of it.
    static bool writeAll(const QString& target, const QByteArray& data, QString* error = nullptr);
    // Reads the whole file under the same lock.
    static bool readAll(const QString& path, QByteArray* data, QString* error = nullptr);

private:
    // The temporary file on disk and closed (aborted, with the reason, when that fails).
    bool syncAndClose(QString* error);
    QString resolved;
    QString tempPath;
    int fd = -1;
};

// The platform's text for the last failed system call about a path, as in "/a/b (No such file or directory)".
QString systemErrorText(const QString& path, int errorNumber);

} // namespace zentrova
