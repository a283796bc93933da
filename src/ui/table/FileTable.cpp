/*
 * A table view of the files a FileTableModel shows, with selection by file name, deletion through
 * the deleter, and keys and mouse gestures that ask the window for the popup or the full-screen
 * viewer. The model is held twice: as the view's model and, typed, as catalogue, which maps rows
 * to shown files. Each file lookup goes through catalogue and gives an empty result while it is
 * null. setModel forwards to setFileTableModel, so both ways of setting a model pass the same type
 * check. Row height follows the font and is refitted on each font change.
 */
#include "table/FileTable.h"
#include "widgets/ViewActions.h"

#include "models/FileTableModel.h"
#include "renderers/GeneralTableCellRenderer.h"
#include "renderers/TableHeaderCellRenderer.h"
#include "util/Console.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QItemSelectionModel>

#include <algorithm>

namespace zentrova {

FileTable::FileTable(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new TableHeaderCellRenderer(this));
    setItemDelegate(new GeneralTableCellRenderer(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();

    // Qt::WidgetShortcut: the keys act only while the table has focus, so Delete typed in another
    // widget leaves the files alone.
    addViewAction(this, "deleteFilesConfirmed", {QKeySequence(Qt::Key_Delete)}, [this] { deleleSeleted(true); }, Qt::WidgetShortcut);
    addViewAction(this, "deleteFiles", {QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, [this] { deleleSeleted(false); }, Qt::WidgetShortcut);
    addViewAction(this, "goFullScreenTable",
                  {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)},
                  [this] { emit fullScreenRequested(); }, Qt::WidgetShortcut);
}

void FileTable::mousePressEvent(QMouseEvent* event)
{
    // Any button but the left asks for the popup and is not passed on, so such a press neither
    // moves the current row nor changes the selection.
    if (event->button() != Qt::LeftButton) {
        emit popupRequested(event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

void FileTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a row opens the viewer and is swallowed; on empty space the base handling
    // runs.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        emit fullScreenRequested();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void FileTable::fitRowHeight()
{
    // Rows fit the table's font; sizes are drawn bold, which is no taller.
    verticalHeader()->setMinimumSectionSize(1);
    // Example: a font 16 px high with a PAD_VERTICAL of 3 gives rows of 22 px; the minimum of 1
    // set above lets small fonts give short rows.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2 * GeneralTableCellRenderer::PAD_VERTICAL);
}

void FileTable::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Refitted after the base class has applied the new font, so the metrics read are the new
    // ones.
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

bool FileTable::setFileTableModel(QAbstractItemModel* model, QString* error)
{
    auto* m = qobject_cast<FileTableModel*>(model);
    // A null model is accepted, making catalogue null and emptying the view. Only a non-null model
    // of another type is refused, and the current model then stays.
    if (model && !m) {
        // The class name after its last "::", so "zentrova::FileTableModel" gives
        // "FileTableModel".
        const QString text = WRONG_MODEL + QString::fromLatin1(FileTableModel::staticMetaObject.className()).section(QStringLiteral("::"), -1);
        Console::err(text);
        if (error)
            *error = text;
        return false;
    }
    catalogue = m;
    QTableView::setModel(model);
    return true;
}

void FileTable::setModel(QAbstractItemModel* model)
{
    // The refusal's message then reaches only the error output, as no error string is passed.
    setFileTableModel(model);
}

std::optional<QString> FileTable::getSelectedFile() const
{
    const QStringList files = getSelectedFiles();
    return files.isEmpty() ? std::nullopt : std::optional<QString>(files.first());
}

QStringList FileTable::getSelectedFiles() const
{
    QStringList files;
    if (!catalogue || !selectionModel())
        return files;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.append(i.row());
    // Rows are sorted ascending, so files come in table order whatever order they were clicked in.
    std::sort(rows.begin(), rows.end());
    for (int r : rows)
        files.append(catalogue->shownFile(r));
    return files;
}

void FileTable::setSelectedFile(const QString& file)
{
    const int row = getIndexOf(file);
    if (row < 0)
        return;
    selectOnly(row);
    setFocus();
}

QList<int> FileTable::rowsOf(const QStringList& files) const
{
    QHash<QString, int> rows;
    const QStringList& shown = catalogue->shownFiles();
    rows.reserve(shown.size());
    // Walks from last to first, so for a name shown twice the lower row is inserted last and wins.
    // The result follows the order of files, skipping those not shown.
    for (int i = int(shown.size()) - 1; i >= 0; --i)
        rows.insert(shown[i], i);
    QList<int> out;
    for (const QString& f : files)
        if (const auto it = rows.constFind(f); it != rows.constEnd())
            out.append(*it);
    return out;
}

void FileTable::setSelectedFiles(const QStringList& files)
{
    if (!catalogue)
        return;
    clearSelection();
    QItemSelection selection;
    int first = -1, last = -1;
    for (const int row : rowsOf(files)) {
        selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (first >= 0) {
        // The current row follows the selection, and with it the picture shown beside the table.
        selectionModel()->setCurrentIndex(model()->index(first, 0), QItemSelectionModel::NoUpdate);
        // Scrolls to the last row and then to the first, so the first ends visible, with the last
        // still in view when both fit.
        scrollTo(model()->index(last, 0));
        scrollTo(model()->index(first, 0));
    }
    setFocus();
}

void FileTable::setSelectedRows(const QStringList& files)
{
    if (!catalogue)
        return;
    const QList<int> rows = rowsOf(files);
    if (rows.isEmpty())
        return;
    // While the selection is built the table is disabled under a wait cursor and the busy
    // listeners are told; both are undone at the end.
    setBusy(true);
    // Starts from the top, so the later scroll moves only as far as the topmost selected row
    // needs.
    scrollToTop();
    clearSelection();
    QItemSelection selection;
    for (int row : rows)
        selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // rows is not empty here, as that case returned above, so the iterator can be dereferenced.
    const int top = *std::min_element(rows.begin(), rows.end());
    selectionModel()->setCurrentIndex(model()->index(top, 0), QItemSelectionModel::NoUpdate);
    scrollTo(model()->index(top, 0));
    setBusy(false);
    setFocus();
}

bool FileTable::requestFocusInWindow()
{
    setFocus();
    return true;
}

void FileTable::setSelection(int row)
{
    // Rows out of range are ignored, and the selection stays as it was.
    if (row < 0 || row >= getRowCount())
        return;
    selectOnly(row);
}

int FileTable::getSelection() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    // The lowest selected row, or -1 when there is no selection model or nothing is selected.
    return std::min_element(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); })->row();
}

std::optional<QString> FileTable::getFile(int row) const
{
    if (!catalogue || row < 0 || row >= catalogue->rowCount())
        return std::nullopt;
    return catalogue->shownFile(row);
}

int FileTable::getIndexOf(const QString& file) const
{
    // A linear search of the shown files: -1 when the file is not shown or there is no catalogue.
    return catalogue ? int(catalogue->shownFiles().indexOf(file)) : -1;
}

int FileTable::getRowCount() const
{
    return catalogue ? catalogue->rowCount() : 0;
}

void FileTable::deleleSeleted(bool askFirst)
{
    if (!catalogue || !deleter)
        return;
    const QStringList files = getSelectedFiles();
    // Captured before the deletion, as the callback runs once rows are gone. Example: with 10
    // rows, deleting rows 3 to 5 leaves 7 and row 3 is selected; deleting rows 8 and 9 leaves 8
    // and min(8, 7) selects row 7.
    const int lowest = getSelection();
    deleter->deleteFiles(files, askFirst, [this, lowest] {
        // The row that took the place of the first deleted one, or the new last.
        const int rows = getRowCount();
        if (rows > 0)
            selectOnly(std::min(lowest, rows - 1));
        setFocus();
    });
}

void FileTable::selectOnly(int row)
{
    const QModelIndex index = model()->index(row, 0);
    // Makes the row current and the only selection in one call.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void FileTable::setBusy(bool busy)
{
    setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    // Listeners hear each state after the table itself has taken it.
    busyListeners.notify([busy](BusyListener* l) { l->setBusy(busy); });
}

} // namespace zentrova
