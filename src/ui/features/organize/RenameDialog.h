#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrova {

class Prompter;

// "File Renaming Options": the prefix, an optional output folder, and whether to delete the originals,
// add the picture date and tag the files with the prefix. Modal, centred over its parent.
class RenameDialog : public QDialog {
    Q_OBJECT
public:
    RenameDialog(QWidget* parent, Prompter& prompter);

    QString getPrefix() const;
    std::optional<QString> getOutputDir() const;
    bool deleteOriginals() const;
    bool useYearMonthDay() const;
    bool shouldTagFilesWithPrefix() const;
    bool isCanceled() const { return canceled; }

    // The prefix confirmed last in this program run.
    static QString lastPrefix();
    static void forgetLastPrefix(); // as after a restart

    QLineEdit* prefixField;
    QCheckBox* outputBox;
    QLabel* outputLabel;
    QLineEdit* outputField;
    QPushButton* browseButton;
    QCheckBox* deleteBox;
    QCheckBox* dateBox;
    QCheckBox* tagBox;
    QPushButton* cancelButton;
    QPushButton* continueButton;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void outputToggled(bool on);
    void browse();
    void continuePressed();

    Prompter& prompter;
    bool canceled = true;
};

} // namespace zentrova
