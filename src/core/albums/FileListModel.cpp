/*
 * Keeps the list of files in the selected album that the album view shows. A table change, an
 * album-name change or setTag calls filterFiles, which bumps the generation, copies the album and
 * visible files and hands the work to the background runner; publish brings the sorted Listing
 * back to the model's thread, where it replaces files, names and rows in one model reset. The
 * filtering and again flags keep one run in flight, and the generation decides whether its result
 * is kept.
 */
#include "albums/FileListModel.h"

#include "image/ExifTagUtil.h"
#include "models/FileTableModel.h"
#include "thread/ReleaseAway.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <utility>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zentrova {

FileListModel::FileListModel(FileTableModel* table, std::function<void(std::function<void()>)> background, QObject* parent)
    : QAbstractListModel(parent), table(table), background(std::move(background))
{
    // Registered here and removed in the destructor, so the table must still exist when this model
    // is destroyed.
    if (table)
        table->addTableModelListener(this);
}

FileListModel::~FileListModel()
{
    if (table)
        table->removeTableModelListener(this);
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(files.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= files.size())
        return {};
    if (role == Qt::DisplayRole)
        return names[index.row()];
    if (role == Qt::UserRole || role == Qt::ToolTipRole)
        return files[index.row()];
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList FileListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const
{
    // The selected files travel as the desktop's file list.
    QList<QUrl> urls;
    // Rows are sorted so the URLs follow the list's order whatever the selection order; rows past
    // the end are skipped.
    QModelIndexList sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : sorted)
        if (i.row() < files.size())
            urls << QUrl::fromLocalFile(files[i.row()]);
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QStringList FileListModel::filesOf(const QStringList& visible, const QString& album)
{
    // The catch-all album returns the visible list unfiltered.
    if (album == ExifTagUtil::ALL_FILE_TAG)
        return visible;
    return ExifTagUtil::filterFilesOn(visible, album);
}

void FileListModel::setTag(const std::optional<QString>& album)
{
    tag = album;
    // The old album's files go at once; the new ones come when read.
    beginResetModel();
    files.clear();
    names.clear();
    rows.clear();
    endResetModel();
    filterFiles();
}

void FileListModel::filterFiles()
{
    // Bumped before the early returns, so a filtering already running now carries a stale number.
    const quint64 mine = ++generation;
    if (!table)
        return;
    if (filtering) {
        again = true; // the running one's result will be dropped, and this one runs after it
        return;
    }
    filtering = true;
    // The album and visible list are copied into the work, so the worker reads neither tag nor
    // table.
    const std::optional<QString> album = tag;
    const QStringList visible = table->getFileList();
    auto work = [this, mine, album, visible] { publish(mine, listingOf(album ? filesOf(visible, *album) : QStringList())); };
    if (background)
        background(std::move(work));
    else
        work();
}

FileListModel::Listing FileListModel::listingOf(const QStringList& files)
{
    // By file name, ignoring case; equal names keep the catalogue's order.
    QStringList names;
    names.reserve(files.size());
    for (const QString& f : files)
        names << QFileInfo(f).fileName();
    std::vector<int> order(std::size_t(files.size()));
    std::iota(order.begin(), order.end(), 0);
    // The indices are sorted rather than the strings, keeping files and names paired; names b.jpg,
    // A.jpg, a.jpg give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return names[a].compare(names[b], Qt::CaseInsensitive) < 0; });
    Listing out;
    out.files.reserve(files.size());
    out.names.reserve(files.size());
    for (int i : order) {
        out.files << files[i];
        out.names << names[i];
    }
    for (qsizetype i = out.files.size() - 1; i >= 0; --i) // a file listed twice answers its first row
        out.rows[out.files[i]] = int(i);
    return out;
}

void FileListModel::publish(quint64 mine, Listing result)
{
    auto apply = [this, mine, result = std::move(result)]() mutable {
        filtering = false;
        // again means a newer request came while this one ran, so this result is dropped and a
        // fresh filtering starts over the current state.
        if (again) {
            again = false;
            filterFiles();
            return;
        }
        if (mine != generation.load())
            return;
        beginResetModel();
        // std::exchange swaps in the new lists and keeps the old ones in old, which are freed only
        // after the reset has ended.
        Listing old{std::exchange(files, std::move(result.files)), std::exchange(names, std::move(result.names)),
                    std::exchange(rows, std::move(result.rows))};
        endResetModel();
        if (old.files.size() > RELEASE_AWAY_ABOVE) // a big list is freed away from this thread
            releaseAway(std::move(old));
        emit filtered();
    };
    // On the model's thread, as when no background runner is given, it applies at once; otherwise
    // it is queued to that thread.
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}

void FileListModel::tableChanged(FileTableModel*)
{
    // Table announcements can come from any thread; filterFiles reads and sets its flags only on
    // the model's thread.
    if (QThread::currentThread() == thread())
        filterFiles();
    else
        QMetaObject::invokeMethod(this, [this] { filterFiles(); }, Qt::QueuedConnection);
}

void FileListModel::fileTagsChanged(const TagChangeEvent&)
{
    tableChanged(table);
}

} // namespace zentrova
