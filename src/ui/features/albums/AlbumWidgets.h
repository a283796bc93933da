#pragma once

#include "event/SelectableFileComponent.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

class QLineEdit;

namespace zentrova {

class FileListModel;
class Prompter;
class TagListModel;

// The local files a drop carries (the desktop's file list); empty when it carries none.
QStringList droppedFiles(const QMimeData* data);

// The album list: single selection; drags out the selected album's name as text; takes lists of files
// dropped on any entry but the first ("All Files"), marking the entry under the drag with a red frame.
class DnDDvdoTagList : public QListView {
    Q_OBJECT
public:
    explicit DnDDvdoTagList(QWidget* parent = nullptr);
    void setTagModel(TagListModel* model);
    TagListModel* tagModel() const { return tags; }
    int getSelectedIndex() const;
    std::optional<QString> getSelectedTag() const;
    void setSelectedTag(const QString& tag);
    // The row a drag hovers over with its frame drawn, -1 for none.
    int dropRow() const { return hoverRow; }

signals:
    // Files dropped on an album; the receiver tags them and answers whether it did.
    void filesDropped(const QStringList& files, const QString& album);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The row files may be dropped on at that point, -1 for none.
    int dropTarget(const QPoint& at) const;
    TagListModel* tags = nullptr;
    int hoverRow = -1;
};

// One album entry: the reserved names in dark blue, a blue frame round the entry with the focus, grey text
// while the list is disabled.
class TagListRenderer : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The files of the selected album: several selected at once; drags them out as the desktop's file list;
// an album name dropped on a file (as text) tags that file. Delete asks before deleting the selected files,
// Shift+Delete does not; the wheel moves the selection one file per step.
class DnDDvdoFileList : public QListView, public SelectableFileList, public FileDeleteComponent {
    Q_OBJECT
public:
    explicit DnDDvdoFileList(QWidget* parent = nullptr);
    void setFileModel(FileListModel* model);
    FileListModel* fileModel() const { return files; }

    std::optional<QString> getSelectedFile() const override;
    QStringList getSelectedFiles() const override;
    void setSelectedFile(const QString& file) override;
    void setSelectedFiles(const QStringList& list) override;
    bool requestFocusInWindow() override;
    void setSelection(int row) override;
    int getSelection() const override;
    std::optional<QString> getFile(int row) const override;
    int getIndexOf(const QString& file) const override;
    int getRowCount() const override;
    void deleleSeleted(bool askFirst) override;

signals:
    void albumDropped(const QString& file, const QString& album);
    void popupRequested(const QPoint& globalPosition);
    void fullScreenRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FileListModel* files = nullptr;
};

// The trash label: files dropped on it leave the selected album ("All Files": the disk, after a warning).
class DndTagFileRemoveLabel : public QLabel {
    Q_OBJECT
public:
    explicit DndTagFileRemoveLabel(QWidget* parent = nullptr);
    void setAlbum(const std::optional<QString>& album);
    std::optional<QString> getAlbum() const { return album; }

signals:
    void filesDropped(const QStringList& files, const QString& album);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::optional<QString> album;
};

// "New Album Tag Dialog": asks for an album name; refuses an empty one or one with a comma and stays open.
class NewTagDialog : public QDialog {
    Q_OBJECT
public:
    NewTagDialog(Prompter& prompter, QWidget* parent = nullptr);
    // The name exactly as typed, or none when cancelled.
    std::optional<QString> getAlbumTag() const { return tag; }
    QLineEdit* field() const { return text; }
    // Shows the dialog modally and answers its result.
    static std::optional<QString> ask(Prompter& prompter, QWidget* parent);

private:
    void validate();
    Prompter& prompter;
    QLineEdit* text;
    std::optional<QString> tag;
};

} // namespace zentrova
