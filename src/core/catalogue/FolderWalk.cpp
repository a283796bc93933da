#include "catalogue/FolderWalk.h"

#include "util/AppLog.h"
#include "util/Names.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace zentrova {

namespace {

using Key = std::pair<quint64, quint64>;

Key keyOf(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

// A name the program can show and open again: its bytes decode to text and that text encodes back to them.
bool soundName(const QByteArray& path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

// Whether the entry is a symbolic link, where the listing did not say.
bool isLink(const QByteArray& path, unsigned char type)
{
    if (type != DT_UNKNOWN)
        return false;
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

FolderWalk::FolderWalk(Options o) : options(o) {}

void FolderWalk::add(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (folders.contains(keyOf(st))) {
        ++loopCount; // the same folder named twice in one load
        return;
    }
    folders.insert(keyOf(st));
    walk(path, st.st_dev, false);
}

void FolderWalk::walk(const QByteArray& dir, dev_t device, bool viaLink)
{
    DIR* listing = ::opendir(dir.constData());
    if (!listing)
        return; // a folder that cannot be listed adds nothing
    const QByteArray prefix = dir.endsWith('/') ? dir : dir + '/';
    while (const dirent* e = ::readdir(listing)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = prefix + name;
        const bool picture = Names::isImageName(QString::fromLatin1(name));
        // The listing's type saves a stat for plain files; links and unknown types are looked up (followed).
        struct stat st {};
        bool isDir = false, isRegular = false;
        if (e->d_type == DT_REG) {
            if (!picture)
                continue;
            isRegular = true;
            st.st_dev = device;
            st.st_ino = e->d_ino;
        } else if (e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN || picture) {
            if (::stat(path.constData(), &st) != 0)
                continue; // a dangling link, or gone meanwhile
            isDir = S_ISDIR(st.st_mode);
            isRegular = S_ISREG(st.st_mode);
        }
        if (isDir) {
            if (options.skipErrored && name == "errored")
                continue;
            if (folders.contains(keyOf(st))) {
                ++loopCount;
                AppLog::logMessage(QStringLiteral("Not entered again (a link to a folder already walked): ") + QFile::decodeName(path));
                continue;
            }
            folders.insert(keyOf(st));
            walk(path, st.st_dev, viaLink || e->d_type == DT_LNK || isLink(path, e->d_type));
            continue;
        }
        if (!picture)
            continue;
        if (!isRegular) {
            ++specialCount;
            AppLog::logMessage(QStringLiteral("Not a picture (not a regular file): ") + QFile::decodeName(path));
            continue;
        }
        if (!soundName(path)) {
            if (unreadable++ == 0)
                firstUnreadable = QFile::decodeName(dir);
            continue;
        }
        const bool linked = viaLink || e->d_type == DT_LNK || isLink(path, e->d_type);
        if (const auto seen = pictures.constFind(keyOf(st)); seen != pictures.constEnd()) {
            if (linked || seen.value())
                continue; // the same picture again through a link
        } else {
            pictures.insert(keyOf(st), linked);
        }
        found.append(QFile::decodeName(path));
    }
    ::closedir(listing);
}

} // namespace zentrova
