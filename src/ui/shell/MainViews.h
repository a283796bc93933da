#pragma once

#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QWidget;

namespace zentrova {

class DnDDvdoFileList;
class DnDDvdoTagList;
class DndTagFileRemoveLabel;
class FileDeleteComponent;
class SelectableFileComponent;
class FileTable;
class FileTableModel;
class FileTree;
class FileTreeModel;
class SlidePane;
class ThumbnailPanel;

// The main window's contents from the outside in: the row count strip, the split pane, the three views
// and the three tabs of the selected image.
struct MainViews {
    // The tabs of jtpFileViews.
    enum Tab { FILE_VIEW = 0, TAG_VIEW = 1, DATE_VIEW = 2 };

    QWidget* central = nullptr;
    QLineEdit* jtfRowCount = nullptr;
    QSplitter* jspMain = nullptr;
    QTabWidget* jtpFileViews = nullptr;
    QTabWidget* jtpCurrentImage = nullptr;

    FileTable* fileTable = nullptr;
    QList<QPushButton*> letters;

    // "Tag View".
    DnDDvdoTagList* albumTagList = nullptr;
    QPushButton* jbAddTag = nullptr;
    QPushButton* jbRemoveTag = nullptr;
    QLabel* albumNameLabel = nullptr;
    DnDDvdoFileList* albumFileList = nullptr;
    DndTagFileRemoveLabel* removeLabel = nullptr;

    FileTree* dateTree = nullptr;
    QPushButton* jbCollapseAll = nullptr;
    QPushButton* jbExpandToMonths = nullptr;
    QPushButton* jbExpandToDays = nullptr;
    QPushButton* jbExpandAll = nullptr;

    SlidePane* slidePane = nullptr;
    QLabel* dateLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    ThumbnailPanel* thumbnail = nullptr;
    QListWidget* imageAlbumList = nullptr;
    QPlainTextEdit* jtaImageData = nullptr;

    void build(QWidget* owner, FileTableModel* table, FileTreeModel* tree);
    // The view a tab shows, as its selection and its deletion: none for a tab without one yet.
    SelectableFileComponent* selectable(int tab) const;
    FileDeleteComponent* deleting(int tab) const;
};

} // namespace zentrova
