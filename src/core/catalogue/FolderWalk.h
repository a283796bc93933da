#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace zentrova {

// The walk over folders of loading and reloading (the card import and the scale monitor walk by their own
// rules: name order, links to folders not followed). Depth first in the order the file system lists entries. Each real folder is
// entered once per walk (by device and inode), so links back to a folder already walked add nothing while
// links to folders elsewhere are followed; a picture reached again through a link is listed once, under
// the first path (hard links, names the user gave one picture in two folders, are each listed).
// Only regular files are pictures: named pipes, sockets and devices are never opened, dangling links are
// skipped. Loops and special files go to the log.
class FolderWalk {
public:
    struct Options {
        bool skipErrored = true; // leave out folders named exactly "errored" (where the caller's rules say so)
    };

    explicit FolderWalk(Options options);
    FolderWalk() : FolderWalk(Options{}) {}

    // Adds the pictures (see Names::isImageName) of the folder and its subfolders. A folder that cannot be
    // listed adds nothing.
    void add(const QString& folder);

    const QStringList& files() const { return found; }
    // Pictures whose names are not valid text: they cannot be named soundly, so they are counted, not listed.
    int unreadableNames() const { return unreadable; }
    QString firstUnreadableFolder() const { return firstUnreadable; }
    int loops() const { return loopCount; }
    int specialFiles() const { return specialCount; }

private:
    void walk(const QByteArray& dir, dev_t device, bool viaLink);

    Options options;
    QStringList found;
    QSet<std::pair<quint64, quint64>> folders;
    QHash<std::pair<quint64, quint64>, bool> pictures; // listed, and whether its first path went through a link
    int unreadable = 0;
    QString firstUnreadable;
    int loopCount = 0;
    int specialCount = 0;
};

} // namespace zentrova
