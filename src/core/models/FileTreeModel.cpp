/*
 * Keeps a one-column date tree in step with the file table: each table change builds a whole new
 * FileDateTreeRoot on the calling thread, outside the lock, and hands it over as `latest` unless a
 * newer build has already done so. publish then swaps `latest` into `shown` inside a model reset
 * on the model's own thread, queuing the swap when it is called from another thread. The Qt index
 * methods walk `shown` only and store node pointers in their indexes, so those indexes hold only
 * until the next reset.
 */
#include "models/FileTreeModel.h"

#include "models/FileTableModel.h"
#include "thread/ReleaseAway.h"

#include <QThread>

#include <utility>

namespace zentrova {

FileTreeModel::FileTreeModel(FileTableModel* table, QObject* parent)
    : QAbstractItemModel(parent), table(table), latest(std::make_shared<FileDateTreeRoot>()), shown(latest)
{
    if (table)
        table->addTableModelListener(this);
}

FileTreeModel::~FileTreeModel()
{
    if (table)
        table->removeTableModelListener(this);
}

void FileTreeModel::setProgressBar(ProgressTarget* bar)
{
    // Set under the lock so that a build starting in tableChanged reads either the old target or
    // the new one.
    std::lock_guard guard(lock);
    progress = bar;
    latest->setProgressBar(bar);
}

void FileTreeModel::removeFiles(const QStringList& files)
{
    if (table)
        table->removeAll(files);
}

std::shared_ptr<const FileDateTreeRoot> FileTreeModel::latestRoot() const
{
    std::lock_guard guard(lock);
    return latest;
}

void FileTreeModel::tableChanged(FileTableModel* model)
{
    if (tree)
        tree->setBusy(true);
    auto root = std::make_shared<FileDateTreeRoot>();
    QStringList files;
    quint64 generation;
    {
        // The list and its number are taken together: builds may finish in any order, the newest list wins.
        std::lock_guard guard(lock);
        root->setProgressBar(progress);
        generation = ++started;
        files = model->getFileList();
    }
    // The slow part runs unlocked, so builds may overlap; if build 3 finishes after build 4, the
    // check below drops it.
    root->setFiles(files);
    {
        std::lock_guard guard(lock);
        if (generation > latestGeneration) {
            latest = root;
            latestGeneration = generation;
        }
    }
    publish();
    if (tree)
        tree->setBusy(false);
}

void FileTreeModel::publish()
{
    auto swap = [this] {
        std::shared_ptr<FileDateTreeRoot> newest;
        {
            std::lock_guard guard(lock);
            newest = latest;
        }
        // Several queued swaps may run one after another; any that finds `latest` already shown
        // skips the reset.
        if (newest == shown)
            return;
        beginResetModel();
        // `old` may now hold the last reference to the previous root; only when it does, and the
        // tree is large, does releaseAway take it, so it is not destroyed here.
        std::shared_ptr<FileDateTreeRoot> old = std::exchange(shown, std::move(newest));
        endResetModel();
        // Taking down a big tree takes a tenth of a second: not on the UI thread.
        if (old && old.use_count() == 1 && old->getFiles().size() > RELEASE_AWAY_ABOVE)
            releaseAway(std::move(old));
        emit rebuilt();
    };
    // Off the model's thread the lambda is queued to it, and it reads `latest` when it runs, not
    // when it is queued.
    if (QThread::currentThread() == thread())
        swap();
    else
        QMetaObject::invokeMethod(this, swap, Qt::QueuedConnection);
}

CustomTreeNode* FileTreeModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root itself, so the top-level rows are the root's children.
    return index.isValid() ? static_cast<CustomTreeNode*>(index.internalPointer()) : shown.get();
}

QModelIndex FileTreeModel::indexFor(const CustomTreeNode* node) const
{
    // The root and any parentless node map to the invalid index, which Qt takes as the top.
    if (!node || node == shown.get() || !node->parent())
        return {};
    return createIndex(node->parent()->indexOf(node), 0, const_cast<CustomTreeNode*>(node));
}

QModelIndex FileTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const CustomTreeNode* p = nodeOf(parent);
    // Only column 0 exists, and rows outside the node's children give an invalid index.
    if (column != 0 || row < 0 || row >= p->childCount())
        return {};
    return createIndex(row, 0, p->childAt(row));
}

QModelIndex FileTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexFor(nodeOf(child)->parent());
}

int FileTreeModel::rowCount(const QModelIndex& parent) const
{
    // Following Qt convention, only items in column 0 have children.
    if (parent.column() > 0)
        return 0;
    return nodeOf(parent)->childCount();
}

int FileTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant FileTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return nodeOf(index)->label();
}

Qt::ItemFlags FileTreeModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zentrova
