/*
 * Builds the modal export options dialog and turns its widgets into ExportOptions. Ticking the zip
 * box enables the name field and the encrypt box. The encrypt box in turn enables the two pass
 * phrase rows only while it is itself enabled, so unticking zip greys out everything below it.
 * Continue validates before accepting, and Cancel marks the dialog as cancelled. The getters read
 * the widgets after the dialog has closed, and ask wraps show, wait and read into one call.
 */
#include "features/archive/ExportOptionsDialog.h"

#include "archive/PbeCipher.h"
#include "util/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrova {

ExportOptionsDialog::ExportOptionsDialog(QWidget* parent, Prompter& p, std::function<QString()> name)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), prompter(p), defaultName(std::move(name))
{
    setModal(true);
    setObjectName(QStringLiteral("exportOptions"));
    // Without a title bar it needs an edge of its own to stand out from the window behind.
    setStyleSheet(QStringLiteral("QDialog#exportOptions { border: 2px solid #4a5d7e; }"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(14, 14, 14, 14);
    zipBox = new QCheckBox(QStringLiteral("Create zip archive"), this);
    nameLabel = new QLabel(QStringLiteral("File name"), this);
    nameField = new QLineEdit(this);
    // Wide enough for about 64 average characters, sized by the field's own font.
    nameField->setMinimumWidth(nameField->fontMetrics().averageCharWidth() * 64);
    encryptBox = new QCheckBox(QStringLiteral("Encrypt file"), this);
    passLabel = new QLabel(QStringLiteral("Enter pass phrase"), this);
    passField = new QLineEdit(this);
    passField->setEchoMode(QLineEdit::Password);
    retypeLabel = new QLabel(QStringLiteral("Retype pass phrase"), this);
    retypeField = new QLineEdit(this);
    retypeField->setEchoMode(QLineEdit::Password);
    continueButton = new QPushButton(QStringLiteral("Continue"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    deleteBox = new QCheckBox(QStringLiteral("Delete source files after exporting"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(zipBox, 0, 0, 1, 2);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(nameField, 1, 1);
    grid->addWidget(encryptBox, 2, 0, 1, 2);
    grid->addWidget(passLabel, 3, 0);
    grid->addWidget(passField, 3, 1);
    grid->addWidget(retypeLabel, 4, 0);
    grid->addWidget(retypeField, 4, 1);
    frame->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(continueButton);
    buttons->addWidget(cancelButton);
    frame->addLayout(buttons);
    frame->addWidget(deleteBox);

    // Run once before the signals are connected, so the dialog opens with the name, encrypt and
    // pass phrase rows disabled, matching the unticked zip box.
    zipToggled(false);
    continueButton->setDefault(true);
    connect(zipBox, &QCheckBox::toggled, this, &ExportOptionsDialog::zipToggled);
    connect(encryptBox, &QCheckBox::toggled, this, &ExportOptionsDialog::encryptToggled);
    // Warns each time the box is ticked, not when it is unticked.
    connect(deleteBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            prompter.showMessage(MessageType::Warning, QStringLiteral("WARNING!!!"), QStringLiteral("WARNING!!! Selecting this will destroy the source files"));
    });
    connect(continueButton, &QPushButton::clicked, this, &ExportOptionsDialog::continuePressed);
    // Setting canceled lets ask tell Cancel apart from an accepted dialog, since ask checks both
    // the exec result and this flag.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        canceled = true;
        reject();
    });
}

void ExportOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the dialog's centre on the parent's centre in global coordinates. For example, a parent
    // centred at (500,400) and a 300×200 dialog give a top-left of about (350,300).
    if (QWidget* over = parentWidget()) // centred over the window
        move(over->mapToGlobal(over->rect().center()) - rect().center());
}

void ExportOptionsDialog::zipToggled(bool on)
{
    nameLabel->setEnabled(on);
    nameField->setEnabled(on);
    encryptBox->setEnabled(on);
    // The default name fills only an empty field, and only when a provider was given, so a typed
    // name survives unticking and reticking zip.
    if (on && nameField->text().isEmpty() && defaultName)
        nameField->setText(defaultName());
    // Unticking zip disables the pass phrase rows. Reticking restores them only if encrypt is
    // still ticked.
    encryptToggled(on && encryptBox->isChecked());
}

void ExportOptionsDialog::encryptToggled(bool on)
{
    // Because the encrypt box is disabled while zip is off, the pass phrase rows stay disabled in
    // that state whatever encryptToggled is called with.
    on = on && encryptBox->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(passLabel), static_cast<QWidget*>(passField), static_cast<QWidget*>(retypeLabel),
                       static_cast<QWidget*>(retypeField)})
        w->setEnabled(on);
}

void ExportOptionsDialog::continuePressed()
{
    auto say = [this](const QString& text) { prompter.showMessage(MessageType::Information, QStringLiteral("Message"), text); };
    // Checks run in this order: name, length, match, then characters. The first failure shows its
    // message and leaves the dialog open for correction.
    if (zipBox->isChecked() && nameField->text().isEmpty())
        return say(QStringLiteral("Invalid file name"));
    if (zipBox->isChecked() && encryptBox->isChecked()) {
        if (passField->text().size() < PbeCipher::MIN_PASSPHRASE_LENGTH)
            return say(TOO_SHORT);
        if (passField->text() != retypeField->text())
            return say(NO_MATCH);
        // One byte per character goes into the key: characters outside printable ASCII would be lost.
        if (QString why; !PbeCipher::checkPassphrase(passField->text(), &why))
            return say(why);
    }
    canceled = false;
    accept();
}

std::optional<QString> ExportOptionsDialog::getZipFileName() const
{
    // An empty name counts as no archive, so exportFiles falls back to loose copies.
    if (!zipBox->isChecked() || nameField->text().isEmpty())
        return std::nullopt;
    return nameField->text();
}

std::optional<QString> ExportOptionsDialog::getPassPhrase() const
{
    // A pass phrase is returned only with both zip and encrypt ticked. A phrase typed before
    // unticking zip is dropped.
    if (!zipBox->isChecked() || !encryptBox->isChecked() || passField->text().isEmpty())
        return std::nullopt;
    return passField->text();
}

bool ExportOptionsDialog::deleteSourceFiles() const
{
    return deleteBox->isChecked();
}

std::optional<ExportOptions> ExportOptionsDialog::ask(QWidget* parent, Prompter& prompter, std::function<QString()> defaultName)
{
    ExportOptionsDialog dialog(parent, prompter, std::move(defaultName));
    // Both a rejected dialog and an explicit Cancel return nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.wasCanceled())
        return std::nullopt;
    return dialog.options();
}

} // namespace zentrova
