#pragma once

#include "features/print/PrintPage.h"
#include "print/PrintPaper.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QVBoxLayout;

namespace zentrova {



// How each picture will lie on the chosen paper, one page at a time. With more than one file a left click
// on the page shows the next and any other button the previous; the window takes each page's size.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString TOOL_TIP = QStringLiteral("Left click for next image and right click to go back");

    PrintPreviewDialog(const QStringList& files, const PrintPaper& paper, QWidget* parent = nullptr);

    int position() const { return current; }
    PrintPage* page() const { return currentPage; }
    void showNext();
    void showPrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int position);

    QStringList files;
    int current = 0;
    PrintPaper paper;
    QPointer<PrintPage> currentPage;
    QVBoxLayout* layout;
};

} // namespace zentrova
