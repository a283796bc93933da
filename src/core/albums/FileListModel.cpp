#include "albums/FileListModel.h"

#include "image/ExifTagUtil.h"
#include "models/FileTableModel.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace zentrova {

FileListModel::FileListModel(FileTableModel* table, std::function<void(std::function<void()>)> background, QObject* parent)
    : QAbstractListModel(parent), table(table), background(std::move(background))
{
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
        return QFileInfo(files[index.row()]).fileName();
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
    endResetModel();
    filterFiles();
}

void FileListModel::filterFiles()
{
    const quint64 mine = ++generation;
    if (!table)
        return;
    if (filtering) {
        again = true; // the running one's result will be dropped, and this one runs after it
        return;
    }
    filtering = true;
    const std::optional<QString> album = tag;
    const QStringList visible = table->getFileList();
    auto work = [this, mine, album, visible] {
        QStringList result;
        if (album) {
            result = filesOf(visible, *album);
            // By file name, ignoring case; equal names keep the catalogue's order.
            std::stable_sort(result.begin(), result.end(), [](const QString& a, const QString& b) {
                return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
            });
        }
        publish(mine, std::move(result));
    };
    if (background)
        background(std::move(work));
    else
        work();
}

void FileListModel::publish(quint64 mine, QStringList result)
{
    auto apply = [this, mine, result = std::move(result)] {
        filtering = false;
        if (again) {
            again = false;
            filterFiles();
            return;
        }
        if (mine != generation.load())
            return;
        beginResetModel();
        files = result;
        endResetModel();
        emit filtered();
    };
    if (QThread::currentThread() == thread())
        apply();
    else
        QMetaObject::invokeMethod(this, apply, Qt::QueuedConnection);
}

void FileListModel::tableChanged(FileTableModel*)
{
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
