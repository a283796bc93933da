/*
 * Keeps the user's album names behind one mutex and tells listeners when they change. Each change
 * is made under the lock, the lock is released, and fireTagListEvent then sorts under the lock
 * again and notifies with a snapshot while holding no lock, so a listener may call back into the
 * registry. loadTagsFromFiles reads names from many files in parallel and hands the new ones to
 * addAllTags, which drops reserved and already known names.
 */
#include "albums/AlbumRegistry.h"

#include "image/ExifTagUtil.h"
#include "thread/ParallelFor.h"
#include "util/Console.h"
#include "util/ValueFile.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <vector>

namespace zentrova {

namespace {

bool isReserved(const QString& name)
{
    // Case is ignored, so any spelling of a reserved name counts as reserved, while the checks
    // against tags elsewhere are exact.
    return std::any_of(ExifTagUtil::DEFAULT_TAGS.begin(), ExifTagUtil::DEFAULT_TAGS.end(),
                       [&](const QString& r) { return r.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

void AlbumRegistry::loadTagsFromFiles(const QStringList& files, const QHash<QString, QStringList>* known)
{
    // Every header not read yet on every core; the names are then taken in the files' order, each once.
    std::vector<QStringList> names(std::size_t(files.size()));
    // Each call writes only its own slot of the presized vector, so the workers need no lock.
    parallelFor(int(files.size()), [&](int i) {
        const auto found = known ? known->constFind(files[i]) : QHash<QString, QStringList>::const_iterator();
        names[std::size_t(i)] = known && found != known->cend() ? *found : ExifTagUtil::getAlbumTags(files[i], this);
    });
    QStringList found;
    QSet<QString> seen;
    // The first occurrence wins: per-file names [A, B] and [B, C] give [A, B, C].
    for (const QStringList& list : names)
        for (const QString& name : list)
            if (!seen.contains(name)) {
                seen.insert(name);
                found.append(name);
            }
    if (!found.isEmpty())
        addAllTags(found);
}

bool AlbumRegistry::addTag(const QString& album)
{
    {
        std::lock_guard guard(lock);
        if (tags.contains(album) || isReserved(album))
            return false;
        tags.append(album);
    }
    fireTagListEvent();
    return true;
}

bool AlbumRegistry::addAllTags(const QStringList& albums)
{
    {
        std::lock_guard guard(lock);
        QStringList fresh;
        for (const QString& a : albums)
            if (!isReserved(a) && !tags.contains(a))
                fresh.append(a);
        if (fresh.isEmpty())
            return false;
        tags.append(fresh);
    }
    fireTagListEvent();
    return true;
}

bool AlbumRegistry::removeTag(const QString& album)
{
    {
        std::lock_guard guard(lock);
        if (!tags.removeOne(album))
            return false;
    }
    fireTagListEvent();
    return true;
}

QStringList AlbumRegistry::getTags() const
{
    std::lock_guard guard(lock);
    return ExifTagUtil::DEFAULT_TAGS + tags;
}

void AlbumRegistry::fireTagListEvent()
{
    {
        std::lock_guard guard(lock);
        // Stable and case-insensitive: [b, A, a] becomes [A, a, b], names equal but for case
        // keeping their order.
        std::stable_sort(tags.begin(), tags.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    }
    // getTags takes the lock again, so the sort's lock must be released first; std::mutex is not
    // recursive.
    const TagListEvent event(getTags());
    tagListeners.notify([&](TagListListener* l) { l->tagListChanged(event); });
}

bool AlbumRegistry::loadTagList(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return false;
    QString error;
    const std::optional<QStringList> names = ValueFile::readTextList(file, &error);
    {
        std::lock_guard guard(lock);
        tags = names ? *names : QStringList();
    }
    if (!names) {
        Console::err(QStringLiteral("loadTagList: ") + error);
        return false;
    }
    fireTagListEvent();
    return true;
}

bool AlbumRegistry::storeTagList(const QString& file) const
{
    QStringList names;
    {
        std::lock_guard guard(lock);
        // Copied under the lock so the file is written without holding it.
        names = tags;
    }
    QString error;
    if (ValueFile::writeTextList(file, names, &error))
        return true;
    Console::err(QStringLiteral("storeTagList: ") + error);
    return false;
}

void AlbumRegistry::announceConversion(const QString& target)
{
    const FileConversionEvent event(target);
    conversionListeners.notify([&](FileConversionListener* l) { l->handleFileConversion(event); });
}

} // namespace zentrova
