/*
 * Turns DisplayRole values into cell text and draws and measures table cells with it. textOf
 * formats integers, date-times and strings, and gives empty text for other types and for invalid
 * values. paint fills the background and draws integers bold and right-aligned, with invalid dates
 * in red. sizeHint measures the same text plus padding on every side.
 */
#include "renderers/GeneralTableCellRenderer.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPainter>

namespace zentrova {

QString GeneralTableCellRenderer::textOf(const QVariant& value, bool* failed)
{
    if (failed)
        *failed = false;
    // An invalid variant gives empty text and leaves failed false.
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (!when.isValid()) {
            if (failed)
                *failed = true;
            // Flagging the failure is what makes paint draw this text in red.
            return DATE_ERROR;
        }
        const QLocale locale;
        // The time is formatted with its date, so the zone's name is the one in force on that date (a July
        // file in Berlin shows CEST even in winter).
        return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
            + locale.toString(when, locale.timeFormat(QLocale::LongFormat));
    }
    case QMetaType::QString:
        return value.toString();
    default:
        return {};
    }
}

void GeneralTableCellRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QVariant value = index.data(Qt::DisplayRole);
    bool failed = false;
    const QString text = textOf(value, &failed);
    // Only LongLong and Int count as numbers here, so a ULongLong value is drawn left-aligned and
    // not bold.
    const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
    const bool selected = opt.state & QStyle::State_Selected;

    painter->save();
    painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
    QFont font = opt.font;
    font.setBold(number);
    painter->setFont(font);
    QColor colour = selected ? opt.palette.highlightedText().color() : opt.palette.text().color();
    // Red for a failed date wins even over the selection colours. Unselected numbers and
    // date-times are drawn black whatever the palette says.
    if (failed)
        colour = Qt::red;
    else if ((number || value.typeId() == QMetaType::QDateTime) && !selected)
        colour = Qt::black;
    painter->setPen(colour);
    // The text is inset by the padding on each side, the same padding sizeHint adds back.
    const QRect area = opt.rect.adjusted(PAD_HORIZONTAL, PAD_VERTICAL, -PAD_HORIZONTAL, -PAD_VERTICAL);
    painter->drawText(area, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
    painter->restore();
}

QSize GeneralTableCellRenderer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont font = option.font;
    const QVariant value = index.data(Qt::DisplayRole);
    font.setBold(value.typeId() == QMetaType::LongLong);
    const QFontMetrics metrics(font);
    // The width is the advance of textOf's text plus padding on both sides. The height is the font
    // height plus padding above and below.
    return {metrics.horizontalAdvance(textOf(value)) + 2 * PAD_HORIZONTAL, metrics.height() + 2 * PAD_VERTICAL};
}

} // namespace zentrova
