#pragma once

#include "albums/FileListModel.h"
#include "albums/TagChangeEvent.h"
#include "albums/TagListModel.h"
#include "event/FileConversionEvent.h"
#include "event/ListenerList.h"
#include "event/TagListEvent.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace zentrova {

class DnDDvdoFileList;
class DnDDvdoTagList;
class DndTagFileRemoveLabel;
class AlbumRegistry;
class FeatureHost;
class FileDeleter;

// The album items of the menus.
struct AlbumItems {
    QMenu* addMenu = nullptr;    // popup "Add album tag to selected files"
    QAction* newTag = nullptr;   // its first item, "New album tag"
    QMenu* removeMenu = nullptr; // popup "Remove album tag form selected files"
    QAction* getTagsFromLoadedFiles = nullptr;
};

// The Tag View's parts.
struct AlbumViews {
    DnDDvdoTagList* tagList = nullptr;
    QLabel* nameLabel = nullptr;
    DnDDvdoFileList* fileList = nullptr;
    DndTagFileRemoveLabel* removeLabel = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
};

// Everything albums: the Tag View's models and reactions, the album menus, the new-album question, drops on
// the album list, the album's files and the trash label, and the announcements of changed file albums.
// Runs of tagging and untagging go to a worker behind a small progress window, so the window stays
// responsive; questions (conversion, confirmations) still reach the user through the prompter.
class AlbumsController : public QObject, public TagListListener, public FileConversionListener {
    Q_OBJECT
public:
    using NameAsker = std::function<std::optional<QString>()>;
    // `showSelectedAgain` reloads the selected image's information (its albums changed).
    // `deleter` takes files off the disk and out of the catalogue (the views' one deletion).
    // `registry`: the album names, owned by the window.
    AlbumsController(FeatureHost& host, AlbumRegistry& registry, const AlbumItems& items, const AlbumViews& views, FileDeleter* deleter,
                     std::function<void()> showSelectedAgain);
    ~AlbumsController() override;

    // The album-names file at start; "Unable to load tag file: " when it cannot be read.
    void loadTagFile(const QString& path);
    // How a new album's name is asked (the real dialog by default; tests script it).
    void setNameAsker(NameAsker asker) { askName = std::move(asker); }

    TagListModel& tagListModel() { return *tags; }
    FileListModel& fileListModel() { return *files; }

    void jmiNewTag_actionPerformed();
    void tagSelection(const QString& album);
    void untagSelection(const QString& album);
    void jbAddTag_actionPerformed();
    void jbRemoveTag_actionPerformed();
    void jmiLoadTagsFromFiles_actionPerformed();
    void dropOnAlbum(const QStringList& files, const QString& album);
    void dropOnFile(const QString& file, const QString& album);
    void dropOnTrash(const QStringList& files, const QString& album);

    void addTagChangeListener(TagChangeListener* listener) { changeListeners.add(listener); }
    void removeTagChangeListener(TagChangeListener* listener) { changeListeners.remove(listener); }
    void fireTagChangeEvent(const QStringList& changed, const QString& album, int type);
    void tagListChanged(const TagListEvent& event) override;

    // Blocks until the album runs started so far and the file list's filtering have ended (tests; never on a worker of its own).
    void waitForRuns();

signals:
    // A run of tagging or untagging ended (on the UI thread).
    void runEnded();

public:
    // A picture converted to JPEG (tagging it, or repairing it while its names were read): the last load
    // again with the new file, so the views show the JPEG and no longer the picture it replaced. One reload
    // for all the conversions of an album run, at its end. Any thread.
    void handleFileConversion(const FileConversionEvent& event) override;

private:
    void reloadConverted();
    // The PNG→JPEG question for a run's worker, asked with the run's small window out of the way (it
    // stays on top and would lie across the question).
    std::function<bool(const QString&)> askAside();
    void rebuildMenus(const QStringList& list);
    void albumSelected();
    // Runs `work` on a worker behind a progress window with that text, then `done` on the UI thread.
    void run(const QString& name, const QString& text, std::function<void()> work, std::function<void()> done);

    FeatureHost& host;
    AlbumRegistry& registry;
    AlbumItems items;
    AlbumViews views;
    FileDeleter* deleter;
    std::function<void()> showSelectedAgain;
    NameAsker askName;
    std::unique_ptr<TagListModel> tags;
    std::unique_ptr<FileListModel> files;
    ListenerList<TagChangeListener> changeListeners;
    struct ReselectListener;
    std::unique_ptr<TagChangeListener> reselect;
    std::optional<QString> rememberedAlbum;
    QStringList rememberedFiles;
    bool resetting = false;
    std::atomic<int> runs{0};
    std::mutex convertedLock;
    QStringList converted; // announced, not yet reloaded
    QTimer* reloadTimer = nullptr;
    QPointer<QWidget> runWindow; // the window of the latest run, while it shows
    bool closing = false;
    bool droppingOnAlbum = false; // the album list stays disabled while a drop on it is tagged
};

} // namespace zentrova
