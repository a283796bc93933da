/*
 * A date tree of files, built on ETree, with selection by file name, deletion through the deleter,
 * and the same popup and full-screen requests as the table. Nodes come from the FileTreeModel held
 * as tree. Only nodes that FileDateTreeRoot::fileOf maps to a file count as files, so other nodes
 * are left out of selections and never open the viewer. setSelectedFiles and setBusy hand their
 * widget work to the user-interface thread through onUiThread. The show methods collapse the tree
 * and then open it to a chosen depth.
 */
#include "tree/FileTree.h"
#include "widgets/ViewActions.h"

#include "models/FileTreeModel.h"
#include "widgets/UiThread.h"

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace zentrova {

namespace {
// Rows as high as the font plus the padding.
class RowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the base width and sets only the height. Example: a font 15 px high with a ROW_PADDING
    // of 4 gives rows of 19 px.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(option.fontMetrics.height() + FileTree::ROW_PADDING);
        return s;
    }
};
} // namespace

FileTree::FileTree(QWidget* parent) : ETree(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new RowHeight(this));
    // Uniform heights let the view take every row's height from one row, which holds because the
    // height depends only on the font.
    setUniformRowHeights(true);
    setViewportMargins(BORDER, BORDER, BORDER, BORDER);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    addViewAction(this, "deleteFilesConfirmed", {QKeySequence(Qt::Key_Delete)}, [this] { deleleSeleted(true); });
    addViewAction(this, "deleteFiles", {QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, [this] { deleleSeleted(false); });
    // The keypad's Enter opens the viewer like Return.
    addViewAction(this, "goFullScreenTree",
                  {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)},
                  [this] { emit fullScreenRequested(); });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Emits only for a node that maps to a file; the view's own double-click handling still
        // runs for every node.
        if (tree && FileDateTreeRoot::fileOf(tree->nodeOf(index)))
            emit fullScreenRequested();
    });
}

void FileTree::mousePressEvent(QMouseEvent* event)
{
    // Any button but the left asks for the popup and is not passed on, so the selection stays as
    // it was.
    if (event->button() != Qt::LeftButton) {
        emit popupRequested(event->globalPosition().toPoint());
        return;
    }
    ETree::mousePressEvent(event);
}

QStringList FileTree::getSelectedFiles() const
{
    QStringList files;
    if (!tree || !selectionModel())
        return files;
    // The order follows the selection model, not the tree, and nodes that are not files are
    // skipped.
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (const std::optional<QString> f = FileDateTreeRoot::fileOf(tree->nodeOf(index)))
            files.append(*f);
    return files;
}

std::optional<QString> FileTree::getSelectedFile() const
{
    const QStringList files = getSelectedFiles();
    return files.isEmpty() ? std::nullopt : std::optional<QString>(files.first());
}

void FileTree::setSelectedFile(const QString& file)
{
    if (!tree)
        return;
    clearSelection();
    const std::optional<TreePath> path = tree->root().getPathFor(file);
    if (!path)
        return; // not in the tree: the selection is cleared, the tree left as it is
    // Everything is collapsed first, so only the way down to this file stays open.
    collapseAll();
    const QModelIndex index = indexOf(*path);
    // Skips index 0, the root, and the last entry, the file itself. Example: root, year, month,
    // day, file expands year, month and day.
    for (std::size_t i = 1; i + 1 < path->size(); ++i)
        expand(tree->indexFor((*path)[i]));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void FileTree::setSelectedFiles(const QStringList& files)
{
    clearSelection();
    // Only the clearing happens at once; finding, expanding and selecting run on the
    // user-interface thread.
    onUiThread(this, [this, files] {
        if (!tree)
            return;
        std::vector<QModelIndex> found;
        for (const QString& f : files)
            if (const std::optional<TreePath> path = tree->root().getPathFor(f))
                found.push_back(indexOf(*path));
        // The date nodes are opened so every found leaf can be shown and selected.
        expandAll();
        QItemSelection selection;
        for (const QModelIndex& i : found)
            selection.select(i, i);
        selectionModel()->select(selection, QItemSelectionModel::Select);
        if (!found.empty()) // the current leaf follows the selection, and with it the picture shown
            selectionModel()->setCurrentIndex(found.front(), QItemSelectionModel::NoUpdate);
        // Scrolls to the last of the files given, when it is in the tree, whatever order the found
        // ones came in.
        if (!files.isEmpty())
            if (const std::optional<TreePath> last = tree->root().getPathFor(files.last()))
                scrollTo(indexOf(*last));
    });
}

void FileTree::deleleSeleted(bool askFirst)
{
    if (!tree || !deleter)
        return;
    // The callback is empty, so after a deletion the tree does not pick a new selection, unlike
    // the table.
    deleter->deleteFiles(getSelectedFiles(), askFirst, [] {});
}

void FileTree::setBusy(bool busy)
{
    // Unlike the table's setBusy, this tells no listeners and only disables the tree and sets the
    // cursor.
    onUiThread(this, [this, busy] {
        setEnabled(!busy);
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
}

std::optional<QString> FileTree::getNextFile(const QString& file) const
{
    return tree ? tree->root().getNextFile(file) : std::nullopt;
}

std::optional<QString> FileTree::getPrevFile(const QString& file) const
{
    return tree ? tree->root().getPrevFile(file) : std::nullopt;
}

std::optional<TreePath> FileTree::getPathFor(const QString& file) const
{
    return tree ? tree->root().getPathFor(file) : std::nullopt;
}

void FileTree::showYears()
{
    collapseAll();
    expandRoot();
}

void FileTree::showMonths()
{
    collapseAll();
    // expandPath opens every node of each path after the root, the last one included, unless that
    // last one is a leaf.
    if (tree)
        expandAllPaths(tree->root().getMonthPaths());
}

void FileTree::showDays()
{
    collapseAll();
    if (tree)
        expandAllPaths(tree->root().getDayPaths());
}

void FileTree::showAllFiles()
{
    expandAll();
}

} // namespace zentrova
