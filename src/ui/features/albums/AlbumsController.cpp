/*
 * Connects the album widgets to the album registry and the main window. It owns the album-name
 * model and the filtered file model, keeps selections across model rebuilds, and runs each
 * tagging, untagging or tag-loading job on the host's job runner behind a small busy window.
 * Registry announcements may arrive on any thread: tag-list changes store the list and rebuild the
 * Add and Remove menus on the UI thread, while file conversions are collected under a lock and
 * reloaded in one batch by a 200 ms single-shot timer, held back while a run is active. Album
 * changes to files go to the file model and to a listener that shows the selection again. The
 * destructor unregisters from the registry and spins the event loop until runs and filtering end.
 */
#include "features/albums/AlbumsController.h"

#include "features/albums/AlbumWidgets.h"
#include "features/albums/ConversionQuestion.h"
#include "albums/AlbumRegistry.h"
#include "image/ExifTagUtil.h"
#include "models/FileTableModel.h"
#include "shell/FeatureHost.h"
#include "thread/JobRunner.h"
#include "util/AppLog.h"
#include "util/AppPaths.h"
#include "util/Console.h"
#include "util/Prompter.h"
#include "widgets/Fonts.h"
#include "widgets/MenuScroller.h"
#include "widgets/ProgressWindow.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace zentrova {

namespace {

// The small always-on-top window of an album run: 300 x 18, an indeterminate blue bar with the run's text.
class RunWindow : public ProgressWindow {
public:
    RunWindow(QWidget* owner, const QString& text) : ProgressWindow(owner, Qt::Tool), bar(new QProgressBar(this))
    {
        setObjectName(QStringLiteral("AlbumRunWindow"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        // A range of 0 to 0 makes the bar indeterminate, a moving busy bar with no percentage.
        bar->setRange(0, 0);
        bar->setFormat(text);
        bar->setTextVisible(true);
        bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; } QProgressBar { text-align: center; }"));
        setFixedSize(300, 18);
        // Closing deletes the window, which is why run keeps only a QPointer to it.
        setAttribute(Qt::WA_DeleteOnClose);
    }
private:
    QProgressBar* bar;
};

// The album menus' items: an etched line round each with 4 pixels inside, and "New album tag" in dark blue.
// Menus have no per-item colour or border of their own, so the style paints them.
class AlbumMenuStyle : public QProxyStyle {
public:
    // The item to colour is recognised by its text.
    explicit AlbumMenuStyle(QString newTag) : newTag(std::move(newTag)) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators and every control other than a menu item keep the default painting.
        if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // A copy is recoloured so the caller's option stays unchanged.
        QStyleOptionMenuItem copy = *item;
        if (copy.text == newTag)
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                copy.palette.setColor(role, QColor(0, 0, 150));
        QProxyStyle::drawControl(element, &copy, painter, widget);
        // Etched: a dark line with a light one inside it.
        const QRect r = item->rect.adjusted(1, 1, -2, -2);
        painter->save();
        painter->setPen(item->palette.color(QPalette::Mid));
        painter->drawRect(r);
        painter->setPen(item->palette.color(QPalette::Light));
        // The light rectangle is the dark one moved one pixel right and down.
        painter->drawRect(r.adjusted(1, 1, 1, 1));
        painter->restore();
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override
    {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return type == CT_MenuItem ? base + QSize(8, 8) : base; // the 4 pixels inside the line, each side
    }

private:
    QString newTag;
};

} // namespace

// The album file list's answer to a change of file albums: it shows its selection again, so the selected
// image's information is read again.
struct AlbumsController::ReselectListener : TagChangeListener {
    explicit ReselectListener(std::function<void()> again) : again(std::move(again)) {}
    // The event's contents are ignored; any change triggers the callback.
    void fileTagsChanged(const TagChangeEvent&) override { again(); }
    std::function<void()> again;
};

AlbumsController::AlbumsController(FeatureHost& host, AlbumRegistry& registry, const AlbumItems& items, const AlbumViews& views,
                                   FileDeleter* deleter, std::function<void()> showSelectedAgain)
    : host(host), registry(registry), items(items), views(views), deleter(deleter), showSelectedAgain(std::move(showSelectedAgain)),
      tags(std::make_unique<TagListModel>(registry)),
      files(std::make_unique<FileListModel>(&host.catalogue(), [&host](std::function<void()> work) {
          // File filtering runs on the host's job runner under this name, not on the UI thread.
          host.jobs().start(QStringLiteral("ZentrovaFrame-filterAlbumFiles"), std::move(work));
      }))
{
    // Both album-creating actions ask through this: the host's prompter, parented to the main
    // window.
    askName = [this] { return NewTagDialog::ask(this->host.prompter(), this->host.window()); };
    // The models are attached before the selectionModel connections below, because setModel
    // replaces the selection model.
    views.tagList->setTagModel(tags.get());
    views.fileList->setFileModel(files.get());
    reselect = std::make_unique<ReselectListener>([this] {
        // The callback may be reached from another thread, so it is posted to the UI thread and
        // runs only when the album file list has a selection.
        onUiThread(this, [this] {
            if (!this->views.fileList->getSelectedFiles().isEmpty())
                this->showSelectedAgain();
        });
    });
    addTagChangeListener(files.get());
    addTagChangeListener(reselect.get());
    // The registry reports tag-list changes and file conversions to this controller.
    registry.addTagChangelistener(this);
    registry.addFileConversionListener(this);

    // The album list keeps its selected album across a new list; the first entry when there was none.
    connect(tags.get(), &TagListModel::aboutToReplace, this, [this] {
        // Remembered before the list is replaced, while the old selection still exists.
        rememberedAlbum = this->views.tagList->getSelectedTag();
    });
    connect(tags.get(), &TagListModel::replaced, this, [this] {
        // The old album is restored if it survived, else the first entry. With an empty list,
        // selection never changes, so albumSelected is called directly to update the labels.
        if (rememberedAlbum && tags->indexOf(*rememberedAlbum) >= 0)
            this->views.tagList->setSelectedTag(*rememberedAlbum);
        else if (tags->rowCount() > 0)
            this->views.tagList->setSelectedTag(*tags->getTagAt(0));
        else
            albumSelected();
    });
    // Connected after setTagModel, so this is the new model's selection model.
    connect(views.tagList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { albumSelected(); });
    // The album's files keep their selection across a new filtering; a new album selects its first file.
    connect(files.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting = true; });
    connect(files.get(), &QAbstractItemModel::modelReset, this, [this] { resetting = false; });
    connect(views.fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!resetting)
            rememberedFiles = this->views.fileList->getSelectedFiles();
    });
    connect(files.get(), &FileListModel::filtered, this, [this] {
        // A new album, or a list that had nothing selected, selects its first file.
        if (!rememberedFiles.isEmpty())
            this->views.fileList->setSelectedFiles(rememberedFiles);
        if (this->views.fileList->getSelectedFiles().isEmpty() && files->rowCount() > 0)
            this->views.fileList->setSelection(0);
        // While a drop on an album runs, the album list stays disabled even after filtering ends.
        this->views.tagList->setEnabled(!droppingOnAlbum); // a drop's run enables it when it ends
    });
    // Conversions come in bursts (a run, or a load repairing several pictures): one reload for a burst.
    reloadTimer = new QTimer(this);
    reloadTimer->setSingleShot(true);
    // Each conversion restarts the timer. Conversions at 0, 150 and 300 ms give one reload at 500
    // ms.
    reloadTimer->setInterval(200);
    connect(reloadTimer, &QTimer::timeout, this, &AlbumsController::reloadConverted);

    connect(items.newTag, &QAction::triggered, this, &AlbumsController::jmiNewTag_actionPerformed);
    items.newTag->setEnabled(true);
    items.newTag->setFont(boldFont(12));
    items.getTagsFromLoadedFiles->setEnabled(true);
    connect(items.getTagsFromLoadedFiles, &QAction::triggered, this, &AlbumsController::jmiLoadTagsFromFiles_actionPerformed);
    // The style is parented to the controller because setStyle does not take ownership.
    auto* style = new AlbumMenuStyle(items.newTag->text());
    style->setParent(this);
    for (QMenu* menu : {items.addMenu, items.removeMenu}) {
        menu->setStyle(style);
        MenuScroller::setScrollerFor(menu, 15, 150, 0, 0);
    }
    views.add->setEnabled(true);
    views.remove->setEnabled(true);
    connect(views.add, &QPushButton::clicked, this, &AlbumsController::jbAddTag_actionPerformed);
    connect(views.remove, &QPushButton::clicked, this, &AlbumsController::jbRemoveTag_actionPerformed);
    connect(views.tagList, &DnDDvdoTagList::filesDropped, this, &AlbumsController::dropOnAlbum);
    connect(views.fileList, &DnDDvdoFileList::albumDropped, this, &AlbumsController::dropOnFile);
    connect(views.removeLabel, &DndTagFileRemoveLabel::filesDropped, this, &AlbumsController::dropOnTrash);
}

AlbumsController::~AlbumsController()
{
    registry.removeTagChangelistener(this);
    registry.removeFileConversionListener(this);
    // Set after unregistering, so no new conversion arrives and reloadConverted does nothing from
    // here on.
    closing = true; // a reload asked for now would find the window's loads gone
    reloadTimer->stop();
    // Spins the event loop so that run endings already posted, which touch this object, execute
    // before destruction.
    waitForRuns();
}

void AlbumsController::loadTagFile(const QString& path)
{
    // A failed load is logged and printed to the console, not shown to the user.
    if (!registry.loadTagList(path)) {
        const QString text = QStringLiteral("Unable to load tag file: ") + path;
        AppLog::logMessage(text);
        Console::out(text);
    }
}

void AlbumsController::tagListChanged(const TagListEvent& event)
{
    // Stored on every announcement, on the thread that announced.
    registry.storeTagList(AppPaths::TAG_FILE);
    const QStringList list = event.getTagList();
    // The list is copied into the posted call, because the event may be gone by the time it runs.
    onUiThread(this, [this, list] { rebuildMenus(list); });
}

void AlbumsController::rebuildMenus(const QStringList& list)
{
    // Every item except newTag is dropped from the Add menu. newTag must stay because it is wired
    // once in the constructor.
    for (QAction* a : items.addMenu->actions())
        if (a != items.newTag) {
            items.addMenu->removeAction(a);
            a->deleteLater();
        }
    items.removeMenu->clear();
    for (const QString& name : list) {
        QAction* add = items.addMenu->addAction(name);
        add->setFont(boldFont(12));
        // The name is captured by value, so each item tags with its own album.
        connect(add, &QAction::triggered, this, [this, name] { tagSelection(name); });
        QAction* remove = items.removeMenu->addAction(name);
        remove->setFont(boldFont(12));
        connect(remove, &QAction::triggered, this, [this, name] { untagSelection(name); });
    }
    // The Remove menu is disabled with no albums; the Add menu stays usable for newTag.
    items.removeMenu->setEnabled(!list.isEmpty());
}

void AlbumsController::albumSelected()
{
    const std::optional<QString> album = views.tagList->getSelectedTag();
    views.removeLabel->setAlbum(album);
    views.nameLabel->setText(album ? *album : QStringLiteral("No album selected"));
    // The same album already filtered is not read again. No album passes through each time and
    // sets no album again.
    if (album == files->getTag() && album)
        return;
    rememberedFiles.clear();
    // The album list is disabled while a real album's files are read; the filtered handler enables
    // it again. With no album it stays enabled.
    views.tagList->setEnabled(!album); // until the album's files are read
    files->setTag(album);
}

void AlbumsController::run(const QString& name, const QString& text, std::function<void()> work, std::function<void()> done)
{
    auto* window = new RunWindow(host.window(), text);
    window->showCentred();
    // The latest run's window, which askAside hides and shows around questions.
    runWindow = window;
    host.setBusy(true);
    // The count of active runs, read by reloadConverted and waitForRuns.
    ++runs;
    QPointer<RunWindow> shown(window);
    host.jobs().start(name, [this, work = std::move(work), done = std::move(done), shown]() mutable {
        // work runs on the job thread; done is posted to the UI thread only after work returns.
        work();
        onUiThread(this, [this, done = std::move(done), shown] {
            // The window may already be gone if it was closed while the work ran.
            if (shown)
                shown->close();
            done();
            host.setBusy(false);
            --runs;
            // Called after the decrement, so once the last run ends, conversions collected during
            // the runs are reloaded in one batch.
            reloadConverted();
            emit runEnded();
        });
    });
}

std::function<bool(const QString&)> AlbumsController::askAside()
{
    // Called from the worker for each file that needs converting; the busy window is hidden while
    // the question is open.
    return [this, ask = askToConvert(host.prompter())](const QString& file) {
        // Posted ahead of the question, which reaches the UI thread after it.
        onUiThread(this, [this] {
            if (runWindow)
                runWindow->hide();
        });
        const bool yes = ask(file);
        onUiThread(this, [this] {
            if (runWindow)
                runWindow->show();
        });
        return yes;
    };
}

void AlbumsController::handleFileConversion(const FileConversionEvent& event)
{
    {
        // Conversions may be announced from worker threads, so the list is only touched under
        // convertedLock.
        std::lock_guard guard(convertedLock);
        converted << event.getConvertedFile();
    }
    // Queued so the timer starts on its own thread, whatever thread announced.
    QMetaObject::invokeMethod(reloadTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void AlbumsController::reloadConverted()
{
    // While closing, conversions are dropped rather than reloaded.
    if (runs.load() > 0 || closing)
        return; // the run's end reloads once for all
    QStringList changed;
    {
        std::lock_guard guard(convertedLock);
        // The swap takes every collected file and empties the shared list in one step under the
        // lock.
        changed.swap(converted);
    }
    if (!changed.isEmpty())
        host.reload(changed);
}

void AlbumsController::waitForRuns()
{
    // Each pass processes events for up to 20 ms, letting posted run endings and filtering finish.
    while (runs.load() > 0 || files->isFiltering())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void AlbumsController::tagSelection(const QString& album)
{
    // Tags the host's current view selection, not the album file list's selection.
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    // Shared between the worker's work and the UI thread's done. done reads it only after work has
    // written it, since done is posted after work returns.
    auto tagged = std::make_shared<int>(0);
    run(QStringLiteral("ZentrovaFrame-tagFiles"), QStringLiteral("Tagging files please wait"),
        [this, selected, album, tagged] { *tagged = ExifTagUtil::albumTagAllFiles(selected, album, nullptr, askAside(), &registry); },
        [this, selected, album, tagged] {
            // Shown again only if every file was tagged. With 5 selected and 4 tagged, there is no
            // refresh, but the event below still lists all 5.
            if (*tagged == selected.size())
                showSelectedAgain();
            fireTagChangeEvent(selected, album, TagChangeEvent::TAG_ADDED);
        });
}

void AlbumsController::untagSelection(const QString& album)
{
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty()) {
        host.showNoSelectionMadeDialog();
        return;
    }
    run(QStringLiteral("ZentrovaFrame-untagFiles"), QStringLiteral("Removing tags from files"),
        [selected, album] { ExifTagUtil::albumUntagAllFiles(selected, album); },
        [this, selected, album] {
            showSelectedAgain();
            fireTagChangeEvent(selected, album, TagChangeEvent::TAG_REMOVED);
        });
}

void AlbumsController::jmiNewTag_actionPerformed()
{
    // Cancel or an empty name does nothing.
    const std::optional<QString> name = askName();
    if (!name || name->isEmpty())
        return;
    // The album is registered before any file is tagged, so it exists even if tagging fails.
    registry.addTag(*name);
    const QStringList selected = host.currentViewSelection();
    if (selected.isEmpty())
        return; // the album exists, empty
    run(QStringLiteral("ZentrovaFrame-tagFiles"), QStringLiteral("Tagging files please wait"),
        [this, selected, name] {
            ExifTagUtil::albumTagAllFiles(selected, *name, nullptr, askAside(), &registry);
            // Announced from the worker after tagging; tagListChanged stores the list and posts
            // the menu rebuild.
            registry.fireTagListEvent();
        },
        [this, selected, name] { fireTagChangeEvent(selected, *name, TagChangeEvent::TAG_ADDED); });
}

void AlbumsController::jbAddTag_actionPerformed()
{
    const std::optional<QString> name = askName();
    if (name && !name->isEmpty())
        registry.addTag(*name);
}

void AlbumsController::jbRemoveTag_actionPerformed()
{
    const std::optional<QString> album = views.tagList->getSelectedTag();
    if (!album) {
        host.showNoSelectionMadeDialog();
        return;
    }
    // The files shown; while they are still being read, the album's files are read here instead, so a
    // quick click never unregisters an album whose pictures keep its name.
    const bool known = !files->isFiltering();
    const QStringList visible = known ? QStringList() : host.catalogue().getFileList();
    auto shown = std::make_shared<QStringList>(known ? files->getFiles() : QStringList());
    if (host.prompter().confirm(QStringLiteral("Remove Tag Confirmation"), QStringLiteral("You are about to remove tag:\n\n") + *album + QStringLiteral("\n\n"),
                                Prompt::Buttons::OkCancel, MessageType::Warning)
        != Prompter::OK)
        return;
    // An album known to have no files is removed at once, without a run.
    if (known && shown->isEmpty()) {
        registry.removeTag(*album);
        fireTagChangeEvent(*shown, *album, TagChangeEvent::TAG_REMOVED);
        return;
    }
    run(QStringLiteral("ZentrovaFrame-jpRemoveTag"), QStringLiteral("Removing tags from files"),
        [this, known, visible, shown, album] {
            // Filtered in the worker from the catalogue taken before the question.
            if (!known)
                *shown = FileListModel::filesOf(visible, *album);
            ExifTagUtil::albumUntagAllFiles(*shown, *album);
            registry.removeTag(*album);
        },
        [this, shown, album] { fireTagChangeEvent(*shown, *album, TagChangeEvent::TAG_REMOVED); });
}

void AlbumsController::jmiLoadTagsFromFiles_actionPerformed()
{
    // Reads tags from every loaded file, not just the filtered view.
    const QStringList all = host.catalogue().getUnfilteredFileList();
    run(QStringLiteral("ZentrovaFrame-loadTags"), QStringLiteral("Loading tags please wait"), [this, all] { registry.loadTagsFromFiles(all); }, [] {});
}

void AlbumsController::dropOnAlbum(const QStringList& dropped, const QString& album)
{
    // Read before clearSelection below, which loses it.
    const std::optional<QString> remembered = views.tagList->getSelectedTag();
    // Keeps the filtered handler from enabling the album list during the run.
    droppingOnAlbum = true;
    views.tagList->clearSelection();
    // Must come after clearSelection, whose albumSelected call enables the list when no album is
    // selected.
    views.tagList->setEnabled(false); // until the run ends
    run(QStringLiteral("ZentrovaFrame-tagFiles"), QStringLiteral("Tagging files please wait"),
        [this, dropped, album] { ExifTagUtil::albumTagAllFiles(dropped, album, nullptr, askAside(), &registry); },
        [this, remembered] {
            // Selecting the album again reads its files again.
            files->setTag(std::nullopt);
            if (remembered)
                views.tagList->setSelectedTag(*remembered);
            views.tagList->setFocus();
            droppingOnAlbum = false;
            views.tagList->setEnabled(true);
        });
}

void AlbumsController::dropOnFile(const QString& file, const QString& album)
{
    // Tags synchronously on the UI thread; nothing more happens if tagging fails.
    if (!ExifTagUtil::addImageAlbumTag(file, album, true, askToConvert(host.prompter()), &registry))
        return;
    host.prompter().showNotice(QFileInfo(file).fileName() + QStringLiteral(" tagged with ") + album, 1000);
    fireTagChangeEvent({file}, album, TagChangeEvent::TAG_ADDED);
    // Set before the file list selection, so a refiltering started by the change event selects
    // this file again.
    rememberedFiles = {file};
    views.fileList->setSelectedFile(file);
    views.fileList->setFocus();
}

void AlbumsController::dropOnTrash(const QStringList& dropped, const QString& album)
{
    // The reserved "All Files" album means deleting from disk rather than removing a tag.
    if (album == ExifTagUtil::ALL_FILE_TAG) {
        if (host.prompter().confirm(QStringLiteral("File Deletion Confirmation Dailog"),
                                    QStringLiteral("WARNING!!! About to delete files from system permanently"), Prompt::Buttons::OkCancel,
                                    MessageType::Warning)
            != Prompter::OK)
            return;
        // Off the disk through the views' one deletion, then the window reloads.
        if (deleter)
            deleter->deleteFiles(dropped, false, [this] { host.reload(); });
        return;
    }
    // Any other album has its tag removed file by file in a run, then the window reloads.
    run(QStringLiteral("ZentrovaFrame-trash"), QStringLiteral("Removing tags from files"),
        [dropped, album] {
            for (const QString& f : dropped)
                ExifTagUtil::removeImageAlbumTag(f, album);
        },
        [this] { host.reload(); });
}

void AlbumsController::fireTagChangeEvent(const QStringList& changed, const QString& album, int type)
{
    const TagChangeEvent event(host.window(), type, changed, album);
    // Every listener registered through addTagChangeListener receives the same event, which names
    // the main window as its source.
    changeListeners.notify([&](TagChangeListener* l) { l->fileTagsChanged(event); });
}

} // namespace zentrova
