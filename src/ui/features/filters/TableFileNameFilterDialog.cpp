/*
 * Builds the modal dialog that collects one file name filter: include or exclude, where the text
 * must sit in the name, the text itself and case sensitivity. The constructor lays out four rows
 * of widgets and centres the dialog on the primary screen. Pressing "Create Filter" refuses an
 * empty text; otherwise it sets the initialized flag and accepts. A caller runs exec(), checks
 * isInitialized() and only then reads filter(), which turns the widgets' state at that moment into
 * a filter.
 */
#include "features/filters/TableFileNameFilterDialog.h"

#include "widgets/Resources.h"
#include "util/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zentrova {

namespace {
// Creates a named radio button and adds it to the group, so it excludes the other buttons of that
// group; the object name lets the button be found by name later.
QRadioButton* radio(const QString& text, const char* name, QButtonGroup* group, bool checked)
{
    auto* b = new QRadioButton(text);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    group->addButton(b);
    return b;
}
} // namespace

TableFileNameFilterDialog::TableFileNameFilterDialog(const QString& presetText, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(TITLE);
    setModal(true);
    setWindowIcon(QIcon(QPixmap::fromImage(Resources::iconImage())));

    // Two separate groups keep the two choices independent: mode (Include is checked at start) and
    // position (Contains is checked at start).
    auto* mode = new QButtonGroup(this);
    jrbInclude = radio(QStringLiteral("Include Matched"), "jrbInclude", mode, true);
    jrbExclude = radio(QStringLiteral("Exclude Matched"), "jrbExclude", mode, false);
    auto* position = new QButtonGroup(this);
    jrbBeginsWith = radio(QStringLiteral("Begins with"), "jrbBeginsWith", position, false);
    jrbContains = radio(QStringLiteral("Contains"), "jrbContains", position, true);
    jrbEndsWith = radio(QStringLiteral("Ends with"), "jrbEndsWith", position, false);

    auto* label = new QLabel(QStringLiteral("Filter Text"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    jtfFilterText = new QLineEdit(presetText);
    jtfFilterText->setObjectName(QStringLiteral("jtfFilterText"));
    // The width is measured in the current font, so the field fits about 32 'm' characters
    // whatever the font size.
    jtfFilterText->setMinimumWidth(jtfFilterText->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 32);
    jckbCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"));
    jckbCaseSensitive->setObjectName(QStringLiteral("jckbCaseSensitive"));
    jckbCaseSensitive->setChecked(true);
    auto* jbCreateFilter = new QPushButton(QStringLiteral("Create Filter"));
    jbCreateFilter->setObjectName(QStringLiteral("jbCreateFilter"));
    // As the default button it is pressed by Enter in the text field.
    jbCreateFilter->setDefault(true);
    connect(jbCreateFilter, &QPushButton::clicked, this, &TableFileNameFilterDialog::jbCreateFilter_actionPerformed);

    auto* rows = new QVBoxLayout(this);
    auto* first = new QHBoxLayout;
    first->addWidget(jrbInclude);
    first->addWidget(jrbExclude);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(jrbBeginsWith);
    second->addWidget(jrbContains);
    second->addWidget(jrbEndsWith);
    second->addStretch();
    auto* third = new QHBoxLayout;
    third->addWidget(label);
    third->addWidget(jtfFilterText, 1);
    auto* fourth = new QHBoxLayout;
    fourth->addWidget(jckbCaseSensitive);
    fourth->addStretch();
    fourth->addWidget(jbCreateFilter);
    rows->addLayout(first);
    rows->addLayout(second);
    rows->addLayout(third);
    rows->addLayout(fourth);

    // adjustSize runs first so that rect() has its final size before centring. For example, a
    // 400x150 dialog on an available area centred at (960,520) has rect().center() at (199,74), so
    // its top-left goes to (761,446).
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TableFileNameFilter TableFileNameFilterDialog::filter() const
{
    // Only Begins with and Ends with are tested; any other state falls through to CONTAINS.
    const auto where = jrbBeginsWith->isChecked() ? TableFileNameFilter::Position::BEGINS_WITH
        : jrbEndsWith->isChecked()                ? TableFileNameFilter::Position::ENDS_WITH
                                                  : TableFileNameFilter::Position::CONTAINS;
    // Only jrbInclude is read, because the shared group makes Exclude its opposite. The final true
    // creates the filter already enabled.
    return TableFileNameFilter(jtfFilterText->text(), jrbInclude->isChecked(), where, jckbCaseSensitive->isChecked(), true);
}

void TableFileNameFilterDialog::jbCreateFilter_actionPerformed()
{
    // With an empty text there is a message (when a Prompter exists) and focus goes back to the
    // field. The dialog stays open and initialized stays false.
    if (jtfFilterText->text().isEmpty()) {
        if (Prompter* p = Prompter::current())
            p->showMessage(MessageType::Information, QStringLiteral("Message"), QStringLiteral("No text entered to filter on"));
        jtfFilterText->setFocus();
        return;
    }
    initialized = true;
    accept();
}

} // namespace zentrova
