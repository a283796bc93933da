/*
 * Shows prompts as Qt dialogs, with askHere picking the dialog by the prompt's kind. On the
 * user-interface thread, ask runs askHere directly. From another thread it posts askHere to that
 * thread and blocks on a shared Pending record until the answer arrives or closeDown sets the
 * closing flag. After closeDown, every ask answers a default-constructed PromptAnswer without
 * showing anything. A dialog's parent is the window of the prompt's own widget when it has one,
 * otherwise the owner.
 */
#include "widgets/WidgetPrompter.h"

#include "widgets/DelayDialog.h"
#include "widgets/FileFolderChooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zentrova {

namespace {
QMessageBox::Icon iconOf(MessageType type)
{
    switch (type) {
    case MessageType::Error: return QMessageBox::Critical;
    case MessageType::Warning: return QMessageBox::Warning;
    case MessageType::Question: return QMessageBox::Question;
    case MessageType::Information: return QMessageBox::Information;
    case MessageType::Plain: break;
    }
    return QMessageBox::NoIcon;
}

// For description "JPEG" with patterns *.jpg and *.jpeg this gives "JPEG (*.jpg *.jpeg)"; without
// patterns, only the description.
QString filterText(const FileFilter& f)
{
    return f.patterns.isEmpty() ? f.description : f.description + QStringLiteral(" (") + f.patterns.join(' ') + ')';
}
} // namespace

WidgetPrompter::WidgetPrompter(QWidget* o) : owner(o) {}

void WidgetPrompter::setOwner(QWidget* o)
{
    owner = o;
}

// Only sets the flag. Workers blocked in ask see it on their next 50 ms wake-up, and queued
// prompts not yet shown answer the default.
void WidgetPrompter::closeDown()
{
    closing = true;
}

PromptAnswer WidgetPrompter::ask(const Prompt& prompt)
{
    PromptAnswer closed; // what a closed window answers
    if (closing)
        return closed;
    if (QThread::currentThread() == qApp->thread())
        return askHere(prompt);
    // A worker waits for the user-interface thread's answer, or until the program closes down: the window
    // then waits for its workers and no longer answers.
    struct Pending {
        std::mutex lock;
        std::condition_variable answered;
        bool done = false;
        bool abandoned = false;
        PromptAnswer answer;
    };
    // Shared so that the posted call and the worker both keep the record alive, since the worker
    // may return before the call runs.
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        qApp,
        [this, pending, prompt] {
            {
                std::lock_guard<std::mutex> hold(pending->lock);
                // The worker has already given up waiting, so no dialog is shown for it.
                if (pending->abandoned)
                    return;
            }
            const PromptAnswer answer = closing ? PromptAnswer() : askHere(prompt);
            std::lock_guard<std::mutex> hold(pending->lock);
            pending->answer = answer;
            pending->done = true;
            pending->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> hold(pending->lock);
    // closeDown does not notify the condition variable, so the wait times out every 50 ms to look
    // at the flag.
    while (!pending->done && !closing)
        pending->answered.wait_for(hold, std::chrono::milliseconds(50));
    if (!pending->done) {
        // Set while the lock is still held, so the posted call, which checks under the same lock,
        // skips its dialog.
        pending->abandoned = true;
        return closed;
    }
    return pending->answer;
}

PromptAnswer WidgetPrompter::askHere(const Prompt& p)
{
    PromptAnswer answer;
    auto* over = qobject_cast<QWidget*>(p.over);
    // owner is a QPointer, so a destroyed owner gives a null parent.
    QWidget* parent = over ? over->window() : owner.data();
    switch (p.kind) {
    case Prompt::Kind::Message: {
        QMessageBox box(iconOf(p.type), p.title, p.text, QMessageBox::Ok, parent);
        box.exec();
        answer.choice = Prompter::OK;
        break;
    }
    case Prompt::Kind::Confirm:
    case Prompt::Kind::Options: {
        QMessageBox box(iconOf(p.type), p.title, p.text, QMessageBox::NoButton, parent);
        QStringList labels = p.options;
        // Confirm ignores options and uses the fixed labels of its Buttons value; Options shows
        // its options as given.
        if (p.kind == Prompt::Kind::Confirm) {
            switch (p.buttons) {
            case Prompt::Buttons::YesNo: labels = {QStringLiteral("Yes"), QStringLiteral("No")}; break;
            case Prompt::Buttons::YesNoCancel:
                labels = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
                break;
            case Prompt::Buttons::OkCancel: labels = {QStringLiteral("OK"), QStringLiteral("Cancel")}; break;
            }
        }
        // All buttons share AcceptRole. The answer is the clicked button's index, or -1 when
        // clickedButton is none of them.
        QList<QAbstractButton*> buttons;
        for (const QString& label : labels)
            buttons.append(box.addButton(label, QMessageBox::AcceptRole));
        // Confirm always defaults to its first button; Options uses defaultOption only when it
        // indexes an existing button.
        const int def = p.kind == Prompt::Kind::Confirm ? 0 : p.defaultOption;
        if (def >= 0 && def < buttons.size())
            box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(def)));
        box.exec();
        answer.choice = static_cast<int>(buttons.indexOf(box.clickedButton()));
        break;
    }
    case Prompt::Kind::Passphrase:
        if (p.text.isEmpty()) {
            // Only a masked field of 32 columns: Enter closes it, and so does the window's close button,
            // both with what was typed.
            QDialog dialog(parent);
            dialog.setObjectName(QStringLiteral("passphraseDialog"));
            dialog.setWindowTitle(p.title);
            auto* field = new QLineEdit(p.initialText, &dialog);
            field->setEchoMode(QLineEdit::Password);
            // At least 32 average characters wide, or wider when the title plus 120 pixels needs
            // more, so the title is not cut.
            field->setMinimumWidth(std::max(field->fontMetrics().averageCharWidth() * 32, field->fontMetrics().horizontalAdvance(p.title) + 120));
            auto* layout = new QVBoxLayout(&dialog);
            layout->addWidget(field);
            QObject::connect(field, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
            dialog.exec();
            // The typed text and OK are answered whether the dialog was accepted or closed.
            answer.text = field->text();
            answer.choice = Prompter::OK;
            break;
        }
        // A passphrase prompt that has text is asked through QInputDialog in password mode.
        [[fallthrough]];
    case Prompt::Kind::TextInput: {
        bool ok = false;
        answer.text = QInputDialog::getText(parent, p.title, p.text,
                                            p.kind == Prompt::Kind::Passphrase ? QLineEdit::Password : QLineEdit::Normal,
                                            p.initialText, &ok);
        answer.choice = ok ? Prompter::OK : Prompter::CLOSED;
        break;
    }
    case Prompt::Kind::Choice: {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(p.title);
        dialog.setLabelText(p.text);
        dialog.setComboBoxItems(p.options);
        dialog.setComboBoxEditable(false);
        if (p.defaultOption >= 0 && p.defaultOption < p.options.size())
            dialog.setTextValue(p.options[p.defaultOption]);
        // Wide enough for its title, which the window frame would otherwise cut (the dialog sizes itself to
        // its contents, so the drop-down is what is widened).
        if (auto* combo = dialog.findChild<QComboBox*>())
            combo->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(p.title) + 120);
        // The combo box is not editable, so the text is one of the options and indexOf finds it.
        // With duplicate labels, the first index is answered.
        answer.choice = dialog.exec() == QDialog::Accepted ? static_cast<int>(p.options.indexOf(dialog.textValue())) : Prompter::CLOSED;
        break;
    }
    case Prompt::Kind::Chooser: {
        const ChooserRequest& r = p.chooser;
        if (r.mode == ChooserMode::FilesAndFolders) {
            // Only an accepted chooser sets OK, the chosen entries and the folder it shows;
            // otherwise the default answer stands.
            FileFolderChooser chooser(parent, r);
            if (chooser.exec() == QDialog::Accepted) {
                answer.choice = Prompter::OK;
                answer.files = chooser.chosen();
                answer.folder = chooser.shownFolder();
            }
            break;
        }
        QFileDialog dialog(parent, r.title, r.startFolder);
        // The Qt dialog rather than the native one, so its item views and button box exist as
        // children that the code below can find.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        QList<QAbstractItemView*> folderViews; // where several chosen folders are read from
        switch (r.mode) {
        case ChooserMode::OpenFiles:
        case ChooserMode::FilesAndFolders:
            dialog.setFileMode(r.multiSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            break;
        case ChooserMode::SaveFile:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case ChooserMode::Folders:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            if (r.multiSelection) // several folders at once: the dialog's own views allow it
                for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>(QString(), Qt::FindChildrenRecursively))
                    if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView")) {
                        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
                        folderViews << view;
                    }
            break;
        }
        if (!r.approveText.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, r.approveText);
        QStringList filters;
        for (const FileFilter& f : r.filters)
            filters.append(filterText(f));
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        for (const QString& pre : r.preselect)
            dialog.selectFile(pre);
        QStringList chosenFolders;
        // The lambda captures locals by reference. That holds because exec below runs the dialog
        // within this scope.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")); buttons && !folderViews.isEmpty())
            QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
                // Cleared on every click, so only the accepting click's selection counts. Only
                // column 0 is taken, since the detail view selects every column of a row, and a
                // folder already taken is skipped.
                chosenFolders.clear();
                if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole)
                    return;
                for (QAbstractItemView* view : folderViews) // the list and detail views share one selection
                    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
                        if (const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                            index.column() == 0 && !path.isEmpty() && !chosenFolders.contains(path))
                            chosenFolders << path;
            });
        if (dialog.exec() == QDialog::Accepted) {
            answer.choice = Prompter::OK;
            answer.files = dialog.selectedFiles();
            // In folder mode the dialog answers only the folder it shows; the folders selected in its
            // view when "Choose" was pressed are what the user chose.
            if (!chosenFolders.isEmpty())
                answer.files = chosenFolders;
            // The folder the dialog shows when it closes, whatever was chosen in it.
            answer.folder = dialog.directory().absolutePath();
        }
        break;
    }
    case Prompt::Kind::Notice: {
        // Created on the heap and not run modally here; OK is answered as soon as showAndStart
        // returns.
        auto* notice = new DelayDialog(parent, p.text, p.delayMs);
        notice->showAndStart();
        answer.choice = Prompter::OK;
        break;
    }
    }
    return answer;
}

} // namespace zentrova
