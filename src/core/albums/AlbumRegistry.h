#pragma once

#include "event/FileConversionEvent.h"
#include "event/ListenerList.h"
#include "event/TagListEvent.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace zentrova {

// The album names the program knows (the reserved ones first, then the rest sorted ignoring case), with
// the listeners told of every change and of pictures converted to JPEG. The main window owns one and hands
// it to the album code; the functions that read and write album names in the pictures take it where they
// register a name or announce a conversion.
class AlbumRegistry {
public:
    // Reads every file's album names (on every core) and registers the new ones.
    // `known`, when given, holds names already read for some of the files (by path); the others are read.
    void loadTagsFromFiles(const QStringList& files, const QHash<QString, QStringList>* known = nullptr);
    // False for a reserved name or one already known.
    bool addTag(const QString& album);
    bool addAllTags(const QStringList& albums);
    bool removeTag(const QString& album);
    QStringList getTags() const;
    // Sorts the names and tells every listener the whole list.
    void fireTagListEvent();
    // The names of the album-names file; false (and the list left as it was, or emptied for a file that
    // does not read) when it cannot be read.
    bool loadTagList(const QString& file);
    bool storeTagList(const QString& file) const;

    void addTagChangelistener(TagListListener* listener) { tagListeners.add(listener); }
    void removeTagChangelistener(TagListListener* listener) { tagListeners.remove(listener); }
    void addFileConversionListener(FileConversionListener* listener) { conversionListeners.add(listener); }
    void removeFileConversionListener(FileConversionListener* listener) { conversionListeners.remove(listener); }
    // A picture was converted to (or repaired as) this JPEG.
    void announceConversion(const QString& target);

private:
    mutable std::mutex lock;
    QStringList tags;
    ListenerList<TagListListener> tagListeners;
    ListenerList<FileConversionListener> conversionListeners;
};

} // namespace zentrova
