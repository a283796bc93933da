/*
 * Modal options dialog for renaming, covering the prefix, an optional output folder, deleting the
 * originals, the year-month-day part and tagging. Continue validates the input, remembers the
 * prefix for later dialogs during the same run, and accepts. Cancel, Esc and closing all go
 * through reject, which sets canceled. A caller checks isCanceled() after exec and then reads the
 * getters. The output field starts from DialogFolders, and browse stores the chosen folder back
 * there.
 */
#include "features/organize/RenameDialog.h"

#include "util/AppPaths.h"
#include "util/Console.h"
#include "util/DialogFolders.h"
#include "util/ProcessExit.h"
#include "util/Prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrova {

namespace {
// Empty at program start; only continuePressed sets it and forgetLastPrefix clears it.
QString rememberedPrefix; // for the program run, never on disk
} // namespace

QString RenameDialog::lastPrefix()
{
    return rememberedPrefix;
}

void RenameDialog::forgetLastPrefix()
{
    rememberedPrefix.clear();
}

RenameDialog::RenameDialog(QWidget* parent, Prompter& p) : QDialog(parent), prompter(p)
{
    // When the app folder cannot be created the process exits with code 101, and the dialog is
    // never built.
    if (!AppPaths::ensureAppDir()) {
        Console::err(QStringLiteral("Unrecoverable error!!! Cannot create: ") + AppPaths::APP_DIR);
        ProcessExit::exitNow(101);
    }
    setModal(true);
    setWindowTitle(QStringLiteral("File Renaming Options"));
    // Widths are counted in average characters of the font: about 16 for the prefix and 50 for the
    // output folder.
    const int column = fontMetrics().averageCharWidth();
    prefixField = new QLineEdit(rememberedPrefix, this);
    prefixField->setMinimumWidth(column * 16);
    outputBox = new QCheckBox(QStringLiteral("Use different output directory"), this);
    outputLabel = new QLabel(QStringLiteral("Output Directory"), this);
    outputField = new QLineEdit(DialogFolders::renameOutputFolder(), this);
    outputField->setMinimumWidth(column * 50);
    browseButton = new QPushButton(QStringLiteral("..."), this);
    deleteBox = new QCheckBox(QStringLiteral("Delete original files."), this);
    // Delete originals and the date part start checked, while tagging and the separate output
    // folder start unchecked.
    deleteBox->setChecked(true);
    dateBox = new QCheckBox(QStringLiteral("Add last modified year month day formated   YYYY_MM_DD"), this);
    dateBox->setChecked(true);
    tagBox = new QCheckBox(QStringLiteral("Tag files with prefix"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    continueButton = new QPushButton(QStringLiteral("Continue"), this);

    auto* frame = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("File Prefix"), this), 0, 0);
    grid->addWidget(prefixField, 0, 1, Qt::AlignLeft);
    grid->addWidget(outputBox, 1, 0, 1, 3);
    grid->addWidget(outputLabel, 2, 0);
    grid->addWidget(outputField, 2, 1);
    grid->addWidget(browseButton, 2, 2);
    frame->addLayout(grid);
    frame->addWidget(deleteBox);
    frame->addWidget(dateBox);
    frame->addWidget(tagBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(continueButton);
    frame->addLayout(buttons);
    continueButton->setDefault(true);
    // Called directly because the toggled connection below does not exist yet; it greys out the
    // output row to match the unchecked box.
    outputToggled(false);

    connect(outputBox, &QCheckBox::toggled, this, &RenameDialog::outputToggled);
    connect(browseButton, &QPushButton::clicked, this, &RenameDialog::browse);
    connect(cancelButton, &QPushButton::clicked, this, &RenameDialog::reject);
    connect(continueButton, &QPushButton::clicked, this, &RenameDialog::continuePressed);
}

// Centring happens when the dialog is shown, once its size is known. A dialog without a parent
// keeps the default placement.
void RenameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* over = parentWidget()) // centred over the window
        move(over->mapToGlobal(over->rect().center()) - rect().center());
}

// Overriding reject means Esc and the close button also mark the dialog as canceled, not only the
// Cancel button.
void RenameDialog::reject()
{
    canceled = true;
    QDialog::reject();
}

void RenameDialog::outputToggled(bool on)
{
    outputLabel->setEnabled(on);
    outputField->setEnabled(on);
    browseButton->setEnabled(on);
}

void RenameDialog::browse()
{
    // A cancelled chooser leaves the field and the stored folder as they were.
    const std::optional<QString> chosen = prompter.chooseFolder(QStringLiteral("Select an output directory"), DialogFolders::renameChooserFolder());
    if (!chosen)
        return;
    const QString folder = *chosen;
    DialogFolders::storeRenameOutputFolder(folder);
    outputField->setText(folder);
}

void RenameDialog::continuePressed()
{
    auto refuse = [this](const QString& text, QLineEdit* field) {
        prompter.showMessage(MessageType::Error, QStringLiteral("Message"), text);
        field->setFocus();
    };
    if (prefixField->text().isEmpty())
        return refuse(QStringLiteral("No prefix entered"), prefixField);
    // A separator would turn the prefix into folders.
    if (prefixField->text().contains(QLatin1Char('/')))
        return refuse(QStringLiteral("Invalid prefix it contains file or path separator character"), prefixField);
    // Output checks run only when the box is checked; otherwise getOutputDir returns nullopt.
    if (outputBox->isChecked()) {
        if (outputField->text().isEmpty())
            return refuse(QStringLiteral("No output directory entered"), outputField);
        // Relative text is resolved against the working directory. For example, "out" with working
        // directory /home/u becomes "/home/u/out".
        const QString folder = QFileInfo(outputField->text()).absoluteFilePath();
        if (!QFileInfo(folder).isDir()) {
            const int answer = prompter.confirm(QStringLiteral("Confirm Action Dialog"),
                                                QStringLiteral("The output directory:\n\n") + folder
                                                    + QStringLiteral("\n\nDoes not exist do you want to create it?\n\n"),
                                                Prompt::Buttons::YesNo);
            // No keeps the dialog open with focus on the field; any other answer goes on to create
            // the folder.
            if (answer == Prompter::NO) {
                outputField->setFocus();
                return;
            }
            // The folder is checked again after mkpath, so a path that exists as a file is still
            // refused.
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
                return refuse(QStringLiteral("Cannot create output directory: ") + folder, outputField);
        }
    }
    // The prefix is remembered only after every check has passed.
    rememberedPrefix = prefixField->text();
    canceled = false;
    accept();
}

QString RenameDialog::getPrefix() const
{
    return prefixField->text();
}

// Resolves the text the same way continuePressed checked it, so the caller gets the folder that
// was validated.
std::optional<QString> RenameDialog::getOutputDir() const
{
    if (!outputBox->isChecked() || outputField->text().isEmpty())
        return std::nullopt;
    return QFileInfo(outputField->text()).absoluteFilePath();
}

bool RenameDialog::deleteOriginals() const
{
    return deleteBox->isChecked();
}

bool RenameDialog::useYearMonthDay() const
{
    return dateBox->isChecked();
}

bool RenameDialog::shouldTagFilesWithPrefix() const
{
    return tagBox->isChecked();
}

} // namespace zentrova
