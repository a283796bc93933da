#include "widgets/FileFolderChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace zentrova {

namespace {

// Folders (but the hidden names) and the files whose names match a pattern, ignoring letter case.
class NameFilter : public QSortFilterProxyModel {
public:
    NameFilter(const QList<FileFilter>& filters, QObject* parent) : QSortFilterProxyModel(parent)
    {
        for (const FileFilter& f : filters) {
            for (const QString& p : f.patterns)
                patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                                   QRegularExpression::CaseInsensitiveOption));
            hidden += f.hiddenFolders;
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        const QString name = files->fileName(index);
        if (files->isDir(index))
            return !hidden.contains(name);
        if (patterns.isEmpty())
            return true;
        return std::any_of(patterns.begin(), patterns.end(), [&](const QRegularExpression& p) { return p.match(name).hasMatch(); });
    }

private:
    QList<QRegularExpression> patterns;
    QStringList hidden;
};

} // namespace

FileFolderChooser::FileFolderChooser(QWidget* parent, const ChooserRequest& r) : QFileDialog(parent, r.title, r.startFolder)
{
    setObjectName(QStringLiteral("FileFolderChooser"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(r.multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!r.approveText.isEmpty())
        setLabelText(QFileDialog::Accept, r.approveText);
    // The label alone shows; every name reaches the filter below, which matches ignoring case.
    QStringList labels;
    for (const FileFilter& f : r.filters)
        labels.append(f.description + QStringLiteral(" (*)"));
    if (!labels.isEmpty()) {
        setNameFilters(labels);
        setOption(QFileDialog::HideNameFilterDetails, true);
    }
    setProxyModel(new NameFilter(r.filters, this));
    for (const QString& pre : r.preselect)
        selectFile(pre);
    // A name left in the field (the preselection) means nothing in the folder walked into.
    connect(this, &QFileDialog::directoryEntered, this, [this] {
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->clear();
    });
    // The dialog switches Open off while nothing is selected; here nothing selected means the shown folder.
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
            open->installEventFilter(this);
            open->setEnabled(true);
        }
}

bool FileFolderChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !button->isEnabled())
            QMetaObject::invokeMethod(button, [button] { button->setEnabled(true); }, Qt::QueuedConnection);
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileFolderChooser::accept()
{
    const QString shown = directory().absolutePath();
    // The view's selection, folders included (the name field lists only its files).
    QStringList fromView;
    if (const auto* view = findChild<QListView*>(QStringLiteral("listView")); view && view->selectionModel())
        for (const QModelIndex& i : view->selectionModel()->selectedRows())
            fromView.append(QFileInfo(i.data(QFileSystemModel::FilePathRole).toString()).absoluteFilePath());
    QStringList typed;
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit && !edit->text().trimmed().isEmpty())
        typed = selectedFiles();
    QStringList names;
    const bool typedIsTheSelection = std::all_of(typed.begin(), typed.end(), [&](const QString& t) {
        return fromView.contains(QFileInfo(QDir(shown).absoluteFilePath(t)).absoluteFilePath());
    });
    if (!fromView.isEmpty() && typedIsTheSelection)
        names = fromView;
    else if (!typed.isEmpty())
        names = typed;
    else
        names = {shown}; // nothing selected or typed: the folder on show
    QStringList out;
    for (const QString& n : names) {
        const QFileInfo info(QDir(shown).absoluteFilePath(n));
        if (!info.exists())
            return QFileDialog::accept(); // says that the name does not exist
        out.append(info.absoluteFilePath());
    }
    picked = out;
    folder = shown;
    QDialog::accept();
}

} // namespace zentrova
