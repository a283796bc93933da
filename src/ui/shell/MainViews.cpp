/*
 * Builds the main window's central widget: a horizontal splitter with the three file views on the
 * left, the current image's three tabs on the right, and a row-count strip underneath. Each helper
 * builds one tab and stores the widgets that other code reads into MainViews fields, so build()
 * must run before anything uses those fields. selectable() and deleting() turn a tab index into
 * that tab's widget. FILE_VIEW, TAG_VIEW and DATE_VIEW therefore have to correspond to the order
 * in which build() adds the File, Tag and Date tabs.
 */
#include "shell/MainViews.h"

#include "features/albums/AlbumWidgets.h"
#include "widgets/Fonts.h"

#include "models/FileTableModel.h"
#include "models/FileTreeModel.h"
#include "table/FileTable.h"
#include "tree/FileTree.h"
#include "widgets/SlidePane.h"
#include "widgets/ThumbnailPanel.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zentrova {

namespace {

// Without setAutoFillBackground a plain widget or label does not paint its Window colour, so the
// black would not show. The text is a light grey.
void paintBlack(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Makes 26 letter buttons, A to Z, above the table. Each is named "letter" plus its letter for
// lookup by object name, and is appended to v.letters in alphabetical order, so index 0 is 'A'.
QWidget* fileView(MainViews& v, QWidget* owner, FileTableModel* table)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(0);
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto* b = new QPushButton(QString(QLatin1Char(c)));
        b->setObjectName(QStringLiteral("letter") + QLatin1Char(c));
        b->setFlat(false);
        b->setContentsMargins(0, 0, 0, 0);
        // The letters may shrink, so that the image side keeps its 400 pixels in a narrow window.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumWidth(0);
        // Clicking a letter leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        v.letters << b;
    }
    layout->addLayout(bar);
    v.fileTable = new FileTable(owner);
    v.fileTable->setObjectName(QStringLiteral("fileTable"));
    // The table uses the system's fixed-pitch font at 12 points.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    mono.setBold(false);
    v.fileTable->setFont(mono);
    v.fileTable->setToolTip(QStringLiteral("Double click or press <Enter> to view full screen"));
    v.fileTable->setFileTableModel(table);
    layout->addWidget(v.fileTable);
    return page;
}

// Album tags with Add and Remove buttons on the left, and the chosen album's files with a remove
// label on the right, in a splitter the user can drag.
QWidget* tagView(MainViews& v)
{
    auto* split = new QSplitter;
    split->setContentsMargins(10, 10, 10, 10);
    auto* left = new QWidget;
    auto* l = new QVBoxLayout(left);
    auto* title = new QLabel(QStringLiteral("Allbum Tags"));
    title->setFont(boldFont());
    title->setAlignment(Qt::AlignCenter);
    v.albumTagList = new DnDDvdoTagList;
    auto* buttons = new QHBoxLayout;
    v.jbAddTag = new QPushButton(QStringLiteral("Add"));
    v.jbRemoveTag = new QPushButton(QStringLiteral("Remove"));
    buttons->addWidget(v.jbAddTag);
    buttons->addWidget(v.jbRemoveTag);
    l->addWidget(title);
    // Stretch 1 gives the list all the spare height, leaving the title and buttons at their
    // natural size.
    l->addWidget(v.albumTagList, 1);
    l->addLayout(buttons);
    auto* right = new QWidget;
    auto* r = new QVBoxLayout(right);
    v.albumNameLabel = new QLabel(QStringLiteral("Album Files"));
    v.albumNameLabel->setFont(boldFont(16));
    v.albumFileList = new DnDDvdoFileList;
    v.removeLabel = new DndTagFileRemoveLabel;
    r->addWidget(v.albumNameLabel);
    r->addWidget(v.albumFileList, 1);
    r->addWidget(v.removeLabel);
    for (QWidget* side : {left, right}) // like the letters: the views may get narrow
        side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    split->addWidget(left);
    split->addWidget(right);
    return split;
}

// The model and the tree are linked both ways: the model is given the tree and the tree the model.
QWidget* dateView(MainViews& v, QWidget* owner, FileTreeModel* tree)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    v.dateTree = new FileTree(owner);
    v.dateTree->setObjectName(QStringLiteral("dateTree"));
    tree->setTree(v.dateTree);
    v.dateTree->setTreeModel(tree);
    layout->addWidget(v.dateTree, 1);
    auto* row = new QGridLayout;
    row->setHorizontalSpacing(6);
    QFont bold = boldFont(12);
    int column = 0;
    // The four field pointers are filled in order, and texts is indexed by column before
    // setColumnStretch increments it. On the first pass, column 0 gives "Collapse All" to
    // jbCollapseAll, and column becomes 1. Each column gets stretch 1, so the buttons share the
    // width equally.
    for (QPushButton** b : {&v.jbCollapseAll, &v.jbExpandToMonths, &v.jbExpandToDays, &v.jbExpandAll}) {
        static const char* texts[] = {"Collapse All", "Months", "Days", "Expand All"};
        *b = new QPushButton(QLatin1String(texts[column]));
        (*b)->setFont(bold);
        (*b)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); // never what keeps the views wide
        row->addWidget(*b, 0, column);
        row->setColumnStretch(column++, 1);
    }
    layout->addLayout(row);
    // These connections come after the loop, because the button fields are null until it has run.
    QObject::connect(v.jbCollapseAll, &QPushButton::clicked, v.dateTree, &FileTree::showYears);
    QObject::connect(v.jbExpandToMonths, &QPushButton::clicked, v.dateTree, &FileTree::showMonths);
    QObject::connect(v.jbExpandToDays, &QPushButton::clicked, v.dateTree, &FileTree::showDays);
    QObject::connect(v.jbExpandAll, &QPushButton::clicked, v.dateTree, &FileTree::showAllFiles);
    return page;
}

// The date label sits above the slide pane and the size label below it; the pane takes the spare
// height.
QWidget* imageTab(MainViews& v)
{
    auto* page = new QWidget;
    paintBlack(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto label = [] {
        auto* l = new QLabel;
        l->setAlignment(Qt::AlignCenter);
        l->setFont(boldFont());
        paintBlack(l);
        return l;
    };
    v.dateLabel = label();
    v.dateLabel->setObjectName(QStringLiteral("dateLabel"));
    v.sizeLabel = label();
    v.sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    v.slidePane = new SlidePane;
    v.slidePane->setObjectName(QStringLiteral("slidePane"));
    v.slidePane->setToolTip(QStringLiteral("Click to enlarge at cursor"));
    layout->addWidget(v.dateLabel);
    layout->addWidget(v.slidePane, 1);
    layout->addWidget(v.sizeLabel);
    return page;
}

QWidget* albumTagsTab(MainViews& v)
{
    auto* page = new QWidget;
    paintBlack(page);
    auto* layout = new QVBoxLayout(page);
    v.thumbnail = new ThumbnailPanel(200);
    v.imageAlbumList = new QListWidget;
    v.imageAlbumList->setFont(boldFont(14));
    QPalette p = v.imageAlbumList->palette();
    // The album list gets a light grey base under a black page.
    p.setColor(QPalette::Base, QColor(211, 211, 211));
    v.imageAlbumList->setPalette(p);
    layout->addWidget(v.thumbnail);
    auto* listBox = new QWidget;
    auto* lb = new QVBoxLayout(listBox);
    lb->setContentsMargins(10, 10, 10, 10);
    lb->addWidget(v.imageAlbumList);
    layout->addWidget(listBox, 1);
    auto* buttons = new QHBoxLayout;
    for (const char* text : {"Add", "Remove"}) {
        auto* b = new QPushButton(QLatin1String(text));
        b->setEnabled(false); // no command of their own yet (left open by the design)
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    return page;
}

} // namespace

// central is parented to owner, so the window deletes it along with everything laid out inside it.
void MainViews::build(QWidget* owner, FileTableModel* table, FileTreeModel* tree)
{
    central = new QWidget(owner);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);

    jspMain = new QSplitter(Qt::Horizontal);
    jtpFileViews = new QTabWidget;
    jtpFileViews->setObjectName(QStringLiteral("jtpFileViews"));
    jtpFileViews->addTab(fileView(*this, owner, table), QStringLiteral("File View"));
    jtpFileViews->addTab(tagView(*this), QStringLiteral("Tag View"));
    jtpFileViews->addTab(dateView(*this, owner, tree), QStringLiteral("Date View"));
    jtpCurrentImage = new QTabWidget;
    jtpCurrentImage->setObjectName(QStringLiteral("jtpCurrentImage"));
    jtpCurrentImage->addTab(imageTab(*this), QStringLiteral("Image"));
    jtpCurrentImage->addTab(albumTagsTab(*this), QStringLiteral("Album Tags"));
    jtaImageData = new QPlainTextEdit;
    jtaImageData->setReadOnly(true);
    jtaImageData->setObjectName(QStringLiteral("jtaImageData"));
    jtpCurrentImage->addTab(jtaImageData, QStringLiteral("Image Data"));
    jspMain->addWidget(jtpFileViews);
    jspMain->addWidget(jtpCurrentImage);
    // The file views get 400 and the image tabs 600. When the splitter's width differs, the sizes
    // are scaled to keep that ratio.
    jspMain->setSizes({400, 600});
    outer->addWidget(jspMain, 1);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 2);
    auto* rowLabel = new QLabel(QStringLiteral("Row Count"));
    rowLabel->setFont(boldFont());
    // Starts at "0". It is read-only and takes no focus, so only code changes it; its box is fixed
    // at 50 by 19 pixels.
    jtfRowCount = new QLineEdit(QStringLiteral("0"));
    jtfRowCount->setObjectName(QStringLiteral("jtfRowCount"));
    jtfRowCount->setReadOnly(true);
    jtfRowCount->setFocusPolicy(Qt::NoFocus);
    jtfRowCount->setAlignment(Qt::AlignRight);
    jtfRowCount->setFixedSize(50, 19);
    strip->addWidget(rowLabel);
    strip->addWidget(jtfRowCount);
    strip->addStretch();
    outer->addLayout(strip);
}

// Any index other than the three views, such as -1 with no tab, gives nullptr, so callers must
// check for it.
SelectableFileComponent* MainViews::selectable(int tab) const
{
    switch (tab) {
    case FILE_VIEW: return fileTable;
    case TAG_VIEW: return albumFileList;
    case DATE_VIEW: return dateTree;
    default: return nullptr;
    }
}

// Uses the same mapping as selectable(): each view widget serves as both its selection source and
// its delete target.
FileDeleteComponent* MainViews::deleting(int tab) const
{
    switch (tab) {
    case FILE_VIEW: return fileTable;
    case TAG_VIEW: return albumFileList;
    case DATE_VIEW: return dateTree;
    default: return nullptr;
    }
}

} // namespace zentrova
