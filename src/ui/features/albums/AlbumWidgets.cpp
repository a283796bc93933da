/*
 * Builds the album panel's widgets: a list of album names that takes dropped local files, a list
 * of an album's files that takes a dropped album name and drives deletion, a trash label that
 * takes files for the selected album, and a dialog that asks for a new album name. None of them
 * changes tags itself. Each turns a drop into a signal (filesDropped or albumDropped) that carries
 * the files and the album, and the receiver acts on it. droppedFiles is the shared filter for
 * every file drop. The two list views need setTagModel or setFileModel first, because their cached
 * model pointers stay null until then.
 */
#include "features/albums/AlbumWidgets.h"

#include "albums/FileListModel.h"
#include "albums/TagListModel.h"
#include "image/ExifTagUtil.h"
#include "util/Prompter.h"
#include "widgets/Fonts.h"
#include "widgets/ProgressWindow.h"
#include "widgets/ViewActions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace zentrova {

QStringList droppedFiles(const QMimeData* data)
{
    // Keeps only URLs that name local files, in the order the drop lists them. Remote URLs are
    // skipped, so a drop of only web links yields an empty list and every caller refuses it.
    QStringList out;
    // A null mime data pointer is treated like a drop without URLs.
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            out << url.toLocalFile();
    return out;
}

// --- the album list ---

DnDDvdoTagList::DnDDvdoTagList(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("albumTagList"));
    // One album at a time: getSelectedIndex and getSelectedTag read only the first selected row.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    // The built-in indicator is off because paintEvent draws its own red frame round hoverRow
    // instead.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is the default so a drop never asks the source to remove what was dragged.
    setDefaultDropAction(Qt::CopyAction);
    // The delegate is parented to the view, so it is deleted with it.
    setItemDelegate(new TagListRenderer(this));
}

void DnDDvdoTagList::setTagModel(TagListModel* model)
{
    // setModel also installs a new selection model, so anything connected to the old selection
    // model must connect again after this call.
    tags = model;
    setModel(model);
}

int DnDDvdoTagList::getSelectedIndex() const
{
    // No selection model or an empty selection both give -1.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<QString> DnDDvdoTagList::getSelectedTag() const
{
    // With no model attached the answer is nullopt, and no selection is consulted.
    return tags ? tags->getTagAt(getSelectedIndex()) : std::nullopt;
}

void DnDDvdoTagList::setSelectedTag(const QString& tag)
{
    // A name not in the model, or no model at all, leaves the current selection untouched.
    const int row = tags ? tags->indexOf(tag) : -1;
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, 0);
    // ClearAndSelect makes the row both current and the only selected one, so selectionChanged
    // listeners see the new album.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

int DnDDvdoTagList::dropTarget(const QPoint& at) const
{
    const QModelIndex index = indexAt(at);
    // Row 0 and empty space both give -1: a point over row 3 gives 3, over row 0 gives -1.
    return index.isValid() && index.row() > 0 ? index.row() : -1; // never "All Files"
}

void DnDDvdoTagList::dragEnterEvent(QDragEnterEvent* event)
{
    // Entry accepts any drag with at least one local file, wherever it enters; dragMoveEvent then
    // decides row by row.
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DnDDvdoTagList::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag without local files also gets -1, so the frame is cleared and the move refused.
    const int row = droppedFiles(event->mimeData()).isEmpty() ? -1 : dropTarget(event->position().toPoint());
    // The viewport repaints only when the hovered row changes, not on every mouse move.
    if (row != hoverRow) {
        hoverRow = row;
        viewport()->update();
    }
    // Refusing over row 0 or empty space shows the no-drop cursor there.
    if (row < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DnDDvdoTagList::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Clears the frame when a drag leaves without dropping.
    hoverRow = -1;
    viewport()->update();
    QListView::dragLeaveEvent(event);
}

void DnDDvdoTagList::dropEvent(QDropEvent* event)
{
    // The frame is cleared before any check, so it also disappears on a refused drop.
    hoverRow = -1;
    viewport()->update();
    // The row is worked out again from the drop point rather than read from hoverRow.
    const int row = dropTarget(event->position().toPoint());
    const QStringList files = droppedFiles(event->mimeData());
    if (row < 0 || files.isEmpty() || !tags) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Only announces the drop; tagging is left to the receiver.
    emit filesDropped(files, *tags->getTagAt(row));
}

void DnDDvdoTagList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // -1 means no drag is over the list, and 0 is never a drop target, so both skip the frame.
    if (hoverRow <= 0 || !model())
        return;
    QPainter p(viewport());
    p.setPen(QPen(Qt::red, 2));
    // The frame is inset 3 pixels inside the row and drawn over the base painting.
    p.drawRect(visualRect(model()->index(hoverRow, 0)).adjusted(3, 3, -3, -3));
}

void TagListRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data();
    // Invalid data is shown as the text "null" rather than left blank.
    const QString text = value.isValid() ? value.toString() : QStringLiteral("null");
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    painter->save();
    // Fills the whole cell itself instead of using the style's background.
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    QColor colour = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    // The reserved names are dark blue only when unselected; the disabled check comes after, so
    // grey overrides both.
    if (!selected && (text == ExifTagUtil::ALL_FILE_TAG || text == ExifTagUtil::UNTAGGED_TAG))
        colour = QColor(0, 0, 200);
    if (!enabled)
        colour = QColor(Qt::lightGray);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Qt::blue, 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    painter->setPen(colour);
    painter->setFont(option.font);
    // The 6-pixel inset on each side matches the 12 added in sizeHint.
    painter->drawText(option.rect.adjusted(6, 6, -6, -6), int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter->restore();
}

QSize TagListRenderer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data().toString();
    // Adds 12 to both width and height for the 6-pixel inset on each side: text 80 wide in a font
    // 16 high gives 92 x 28.
    return QSize(option.fontMetrics.horizontalAdvance(text) + 12, option.fontMetrics.height() + 12);
}

// --- the album's files ---

DnDDvdoFileList::DnDDvdoFileList(QWidget* parent) : QListView(parent)
{
    setObjectName(QStringLiteral("albumFileList"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true); // one row height: ten thousand files are laid out at once
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setToolTip(QStringLiteral("Right click or drag to Album Tag list"));
    // Both shortcuts go through deleleSeleted; only Delete asks first.
    addViewAction(this, "deleteFilesConfirmed", {QKeySequence(Qt::Key_Delete)}, [this] { deleleSeleted(true); });
    addViewAction(this, "deleteFiles", {QKeySequence(Qt::SHIFT | Qt::Key_Delete)}, [this] { deleleSeleted(false); });
}

void DnDDvdoFileList::setFileModel(FileListModel* model)
{
    files = model;
    setModel(model);
}

std::optional<QString> DnDDvdoFileList::getSelectedFile() const
{
    // The first file in row order, because getSelectedFiles sorts.
    const QStringList all = getSelectedFiles();
    return all.isEmpty() ? std::nullopt : std::optional<QString>(all.first());
}

QStringList DnDDvdoFileList::getSelectedFiles() const
{
    QStringList out;
    if (!files || !selectionModel())
        return out;
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows has no guaranteed order, so the rows are sorted to list files top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        out << files->fileAt(i.row());
    return out;
}

void DnDDvdoFileList::setSelectedFile(const QString& file)
{
    setSelectedFiles({file});
}

void DnDDvdoFileList::setSelectedFiles(const QStringList& list)
{
    if (!files)
        return;
    // Clearing first means that names missing from the model leave nothing of the old selection
    // behind.
    selectionModel()->clearSelection();
    int low = -1, high = -1;
    for (const QString& f : list) {
        const int row = files->indexOf(f);
        if (row < 0)
            continue;
        const QModelIndex index = model()->index(row, 0);
        // The first name found becomes the current index; later rows are only added, so the first
        // stays the anchor.
        if (low < 0)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
        else
            selectionModel()->select(index, QItemSelectionModel::Select);
        // Tracks the lowest and highest selected rows for scrolling.
        low = low < 0 ? row : std::min(low, row);
        high = std::max(high, row);
    }
    if (low >= 0) {
        // Scrolls to the highest row and then the lowest, so the lowest ends up visible. With rows
        // 40 and 5, the view shows row 5, and row 40 too if both fit.
        scrollTo(model()->index(high, 0));
        scrollTo(model()->index(low, 0));
    }
}

bool DnDDvdoFileList::requestFocusInWindow()
{
    // Always answers true once focus has been asked for.
    setFocus();
    return true;
}

void DnDDvdoFileList::setSelection(int row)
{
    // Out-of-range rows are ignored: with 10 rows, row 10 does nothing.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    // Replaces any extended selection with this single row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

int DnDDvdoFileList::getSelection() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // The first of selectedRows as returned, without the sorting that getSelectedFiles applies.
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<QString> DnDDvdoFileList::getFile(int row) const
{
    // Out-of-range rows or no model give nullopt instead of reaching the model.
    if (!files || row < 0 || row >= files->rowCount())
        return std::nullopt;
    return files->fileAt(row);
}

int DnDDvdoFileList::getIndexOf(const QString& file) const
{
    return files ? files->indexOf(file) : -1;
}

int DnDDvdoFileList::getRowCount() const
{
    return files ? files->rowCount() : 0;
}

void DnDDvdoFileList::deleleSeleted(bool askFirst)
{
    // With no deleter set, both Delete shortcuts do nothing.
    if (!deleter)
        return;
    // The callback clears this view's selection; when it runs is left to the deleter.
    deleter->deleteFiles(getSelectedFiles(), askFirst, [this] { clearSelection(); });
}

void DnDDvdoFileList::dragEnterEvent(QDragEnterEvent* event)
{
    // Only plain text without URLs is accepted, so a drag carrying file URLs is refused even if it
    // also has text.
    if (event->mimeData()->hasText() && !event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DnDDvdoFileList::dragMoveEvent(QDragMoveEvent* event)
{
    // The pointer must also be over a file row, not empty space.
    if (event->mimeData()->hasText() && !event->mimeData()->hasUrls() && indexAt(event->position().toPoint()).isValid()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DnDDvdoFileList::dropEvent(QDropEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!files || !index.isValid() || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The dropped text is passed on unchecked as the album name.
    emit albumDropped(files->fileAt(index.row()), event->mimeData()->text());
}

void DnDDvdoFileList::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are consumed here and never reach the base key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit fullScreenRequested();
        return;
    }
    QListView::keyPressEvent(event);
}

void DnDDvdoFileList::wheelEvent(QWheelEvent* event)
{
    // A notch is 120; rolling towards the user gives a negative y, hence the minus. y = -240 gives
    // 2 steps. Integer division turns deltas under 120, such as -60, into 0, which is ignored.
    const int steps = -event->angleDelta().y() / 120; // towards the user: the next file
    const int count = getRowCount();
    if (count == 0 || steps == 0)
        return;
    // With no selection getSelection is -1, so one step forward lands on row 0. The clamp keeps
    // within 0..count-1: row 8 of 10 plus 3 steps gives 9.
    setSelection(std::clamp(getSelection() + steps, 0, count - 1));
    event->accept();
}

void DnDDvdoFileList::mousePressEvent(QMouseEvent* event)
{
    // Any button other than the left one (right or middle) asks for the popup and leaves the
    // selection unchanged.
    if (event->button() != Qt::LeftButton) {
        emit popupRequested(event->globalPosition().toPoint());
        return;
    }
    QListView::mousePressEvent(event);
}

void DnDDvdoFileList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base double-click handling is not called; a double-click on empty space does nothing.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit fullScreenRequested();
}

// --- the trash label ---

DndTagFileRemoveLabel::DndTagFileRemoveLabel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("removeLabel"));
    setAcceptDrops(true);
    setFont(boldFont(12));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    setTextFormat(Qt::RichText);
    // Starts with no album, so drops are refused until setAlbum gets a name.
    setAlbum(std::nullopt);
}

void DndTagFileRemoveLabel::setAlbum(const std::optional<QString>& name)
{
    album = name;
    const QString text = name ? QStringLiteral("Drag file here to remove from album: \"") + *name + QLatin1Char('"')
                              : QStringLiteral("Drag file here to remove from album");
    // The name is HTML-escaped for the rich-text label, so quotes and ampersands show literally;
    // the accessible name stays plain.
    setText(QStringLiteral("<div align=center><img src=\":/images/trash.png\"><br>") + text.toHtmlEscaped() + QStringLiteral("</div>"));
    setAccessibleName(text);
}

void DndTagFileRemoveLabel::dragEnterEvent(QDragEnterEvent* event)
{
    // Needs both a selected album and at least one local file.
    if (album && !droppedFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DndTagFileRemoveLabel::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (!album || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Only announces; removing the tag, or deleting for the reserved album, is the receiver's job.
    emit filesDropped(files, *album);
}

// --- the new-album dialog ---

NewTagDialog::NewTagDialog(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter(prompter), text(new QLineEdit)
{
    setObjectName(QStringLiteral("NewTagDialog"));
    setWindowTitle(QStringLiteral("New Album Tag Dialog"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* label = new QLabel(QStringLiteral("Enter album name for tag"));
    label->setFont(boldFont(12));
    label->setAlignment(Qt::AlignCenter);
    // Wide enough for about 32 average characters.
    text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 32);
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(25);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* go = new QPushButton(QStringLiteral("Continue"));
    for (QPushButton* b : {cancel, go}) {
        b->setFont(boldFont(12));
        // Not auto-default, so Return in the field only triggers returnPressed and validate, not a
        // button click.
        b->setAutoDefault(false);
    }
    buttons->addWidget(cancel, 0, 0);
    buttons->addWidget(go, 0, 1);
    layout->addWidget(label);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // The fixed-size constraint makes the dialog exactly its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable, sized to its contents
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, &NewTagDialog::validate);
    // Return and Continue both go through validate.
    connect(text, &QLineEdit::returnPressed, this, &NewTagDialog::validate);
}

void NewTagDialog::validate()
{
    const QString typed = text->text();
    // Only the empty string is refused; a name of spaces alone passes.
    if (typed.isEmpty()) {
        prompter.showMessage(MessageType::Information, QStringLiteral("Message"), QStringLiteral("No album tag entered"));
        return;
    }
    // A comma is refused and the dialog stays open for editing.
    if (typed.contains(QLatin1Char(','))) {
        prompter.showMessage(MessageType::Information, QStringLiteral("Message"),
                             QStringLiteral("The tag cannot contain any commas please remove them and try again"));
        return;
    }
    // tag is set only on acceptance, so Cancel or closing leaves it nullopt.
    tag = typed;
    accept();
}

std::optional<QString> NewTagDialog::ask(Prompter& prompter, QWidget* parent)
{
    NewTagDialog dialog(prompter, parent);
    // Sized before centring so the centring uses the final size.
    dialog.adjustSize();
    centreOnScreen(&dialog);
    // exec's result is ignored; the answer comes from tag.
    dialog.exec();
    return dialog.getAlbumTag();
}

} // namespace zentrova
