#pragma once

#include "print/ImagePrinter.h"

#include <QWidget>

namespace zentrova {

// A page of the print preview: the paper's whole inches times the screen's dots per inch (so an 8.5-inch
// sheet shows its first 8 inches), white, with the picture laid out as it will print.
class PrintPage : public QWidget {
    Q_OBJECT
public:
    PrintPage(const QString& file, const PrintPaper& paper, QWidget* parent = nullptr);

    const ImagePrinter& printer() const { return page; }
    QSize sizeHint() const override { return panel; }
    // The screen resolution pages are drawn at.
    static int screenResolution();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImagePrinter page;
    QSize panel;
    QImage shown; // made again when the screen's pixel ratio changes
    double shownRatio = 0;
};

} // namespace zentrova
