/*
 * Works out column widths for a file table and fixes the header sections to them. widthOf measures
 * one column of a live view from its model's header and cell texts. measure does the same for all
 * of FileTableModel's columns straight from a list of files, with no view needed, and applyWidths
 * then sets those widths on a view. apply is the view-bound path: it measures and sets each column
 * of the model in one pass. Each width is the widest text in the font plus MARGIN.
 */
#include "table/DataSizedTableColumnModel.h"

#include "renderers/GeneralTableCellRenderer.h"
#include "models/FileTableModel.h"
#include "renderers/TableHeaderCellRenderer.h"
#include "thread/ParallelFor.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QFontInfo>
#include <QHeaderView>
#include <QSet>
#include <QTableView>

namespace zentrova {

// Scans every row of the model, so the cost grows with the row count, and empty cell texts are
// skipped. Example: header "SIZE" at 30 px and widest cell at 52 px give 52 + MARGIN.
int DataSizedTableColumnModel::widthOf(QTableView* table, int column)
{
    QAbstractItemModel* model = table->model();
    const QFontMetrics metrics(table->font());
    // The header text is measured upper-cased, so a column never starts narrower than its label in
    // capitals.
    int widest = metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString().toUpper());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = GeneralTableCellRenderer::textOf(model->data(model->index(row, column)));
        if (!text.isEmpty())
            widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return widest + MARGIN;
}

namespace {

// True for text made only of printable ASCII, space up to tilde; an empty text counts as plain
// ASCII too.
bool plainAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

} // namespace

// Needs no view: the widths come from FileTableModel's column names and each file's cell texts in
// the given font, one entry per column in column order.
QList<int> DataSizedTableColumnModel::measure(const QFont& font, const QStringList& files)
{
    const QFontMetrics metrics(font);
    QList<int> widths;
    for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column)
        widths << metrics.horizontalAdvance(FileTableModel::COLUMN_NAMES[column].toUpper());
    const auto widen = [&](int column, const QString& text) { widths[column] = std::max(widths[column], metrics.horizontalAdvance(text)); };
    // A proportional font gives characters different widths, so every text has to be measured.
    if (!QFontInfo(font).fixedPitch()) {
        // Every text measured, one look at the file system per file.
        for (const QString& f : files) {
            const auto values = FileTableModel::valuesOf(f);
            for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column)
                if (const QString text = GeneralTableCellRenderer::textOf(values[std::size_t(column)]); !text.isEmpty())
                    widen(column, text);
        }
    } else {
        // In a fixed-pitch font a text of plain ASCII is as wide as its length says: of those only the
        // longest is measured. The texts are made on every core (one look at the file system per file); the
        // few others (another script) are gathered once each and measured here.
        struct Found {
            QString longestAscii;
            QSet<QString> others;
        };
        // Example: 5000 files give (5000 + 2047) / 2048 = 3 parts, the last covering rows 4096 to
        // 4999; no files give 0 parts, leaving the header widths.
        constexpr int ROWS_PER_PART = 2048;
        const int parts = int((files.size() + ROWS_PER_PART - 1) / ROWS_PER_PART);
        std::vector<std::array<Found, FileTableModel::COLUMN_COUNT>> found(std::size_t(std::max(parts, 0)));
        parallelFor(parts, [&](int part) {
            // Each part writes only to its own slot of found, so parts share no written state and
            // need no lock.
            auto& mine = found[std::size_t(part)];
            const qsizetype end = std::min<qsizetype>(files.size(), qsizetype(part + 1) * ROWS_PER_PART);
            for (qsizetype row = qsizetype(part) * ROWS_PER_PART; row < end; ++row) {
                const auto values = FileTableModel::valuesOf(files[row]);
                for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column) {
                    QString text = GeneralTableCellRenderer::textOf(values[std::size_t(column)]);
                    Found& f = mine[std::size_t(column)];
                    // An empty text also lands here but never beats a longer one, and an empty
                    // longest text is skipped in the merge.
                    if (plainAscii(text)) {
                        if (text.size() > f.longestAscii.size())
                            f.longestAscii = std::move(text);
                    } else {
                        // The set keeps each distinct text once per part, so a repeated value is
                        // measured once per part rather than once per row.
                        f.others.insert(std::move(text));
                    }
                }
            }
        });
        // The parts' results are merged here, on the calling thread, which is the only place
        // widths is changed.
        for (const auto& part : found)
            for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column) {
                const Found& f = part[std::size_t(column)];
                if (!f.longestAscii.isEmpty())
                    widen(column, f.longestAscii);
                for (const QString& text : f.others)
                    widen(column, text);
            }
    }
    for (int& w : widths)
        w += MARGIN;
    return widths;
}

void DataSizedTableColumnModel::applyWidths(QTableView* table, const QList<int>& widths)
{
    // Only a header that is not already a TableHeaderCellRenderer is replaced, so an existing one
    // keeps its state.
    if (!dynamic_cast<TableHeaderCellRenderer*>(table->horizontalHeader()))
        table->setHorizontalHeader(new TableHeaderCellRenderer(table));
    QHeaderView* header = table->horizontalHeader();
    // Lets a section be as narrow as one pixel, so the header's minimum never sits above a
    // measured width.
    header->setMinimumSectionSize(1);
    // One entry of widths per column from column 0, and columns beyond the list keep their sizes;
    // Fixed mode stops the user dragging them.
    for (int column = 0; column < widths.size(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widths[column]);
    }
}

// Does nothing when the table has no model; otherwise each of the model's columns is measured
// through widthOf, so every row is scanned once per column.
void DataSizedTableColumnModel::apply(QTableView* table)
{
    QAbstractItemModel* model = table->model();
    if (!model)
        return;
    if (!dynamic_cast<TableHeaderCellRenderer*>(table->horizontalHeader()))
        table->setHorizontalHeader(new TableHeaderCellRenderer(table));
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumSectionSize(1);
    for (int column = 0; column < model->columnCount(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widthOf(table, column));
    }
}

} // namespace zentrova
