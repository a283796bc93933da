#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrova {

class Prompter;

// What the user chose for an export.
struct ExportOptions {
    std::optional<QString> zipFileName; // an archive of that name; none: loose copies
    std::optional<QString> passPhrase;  // the archive encrypted; none: plain
    bool deleteSourceFiles = false;
};

// The export's options: an archive or loose copies, its name, encryption with a pass phrase typed twice,
// and whether the sources go afterwards. Modal, without a title bar, centred over its parent.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString TOO_SHORT = QStringLiteral(
        "Pass phrase is too short must be at least 8 characters\nlong or more and should contain special characters\nfor "
        "strength. Special characters are not enforced\nonly length is.\n");
    static inline const QString NO_MATCH = QStringLiteral("Pass phrases do not match.\n\nPlease correct and try again.\n");

    // `defaultName` gives the archive name filled in when "Create zip archive" is ticked with an empty field.
    ExportOptionsDialog(QWidget* parent, Prompter& prompter, std::function<QString()> defaultName);

    bool wasCanceled() const { return canceled; }
    std::optional<QString> getZipFileName() const;
    std::optional<QString> getPassPhrase() const;
    bool deleteSourceFiles() const;
    ExportOptions options() const { return {getZipFileName(), getPassPhrase(), deleteSourceFiles()}; }

    // Shows the dialog and waits: the options, or nothing when cancelled.
    static std::optional<ExportOptions> ask(QWidget* parent, Prompter& prompter, std::function<QString()> defaultName);

    QCheckBox* zipBox;
    QLabel* nameLabel;
    QLineEdit* nameField;
    QCheckBox* encryptBox;
    QLabel* passLabel;
    QLineEdit* passField;
    QLabel* retypeLabel;
    QLineEdit* retypeField;
    QPushButton* continueButton;
    QPushButton* cancelButton;
    QCheckBox* deleteBox;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zipToggled(bool on);
    void encryptToggled(bool on);
    void continuePressed();

    Prompter& prompter;
    std::function<QString()> defaultName;
    bool canceled = false;
};

} // namespace zentrova
