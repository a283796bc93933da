#pragma once

#include "util/Prompter.h"

#include <QFileDialog>

namespace zentrova {

// A chooser of files and folders together. Open takes what is selected or typed, folders included; with
// nothing selected it takes the folder it shows. A double click on a folder still walks into it. The filter
// matches names ignoring letter case, lists every folder but the hidden ones, and shows only its label.
class FileFolderChooser : public QFileDialog {
    Q_OBJECT
public:
    FileFolderChooser(QWidget* parent, const ChooserRequest& request);

    // What Open accepted (absolute paths), and the folder shown then.
    QStringList chosen() const { return picked; }
    QString shownFolder() const { return folder; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList picked;
    QString folder;
};

} // namespace zentrova
