/*
 * Tests the file table view and its helpers: keyboard and direct deletion, selection over filtered
 * rows, refusing other models, column sizing, cell text, the filter dialog, and model changes made
 * while the view paints. The fixture writes four ten-byte files and loads them into a
 * FileTableModel. It attaches a FileTable with the file commands as deleter and makes it the
 * active, focused window so that key clicks reach it. Delete questions are scripted on the
 * ScriptedPrompter before each key press. exists waits for the host's jobs, so disk removals have
 * finished before a file is checked.
 */
#include "PaintWhileWorking.h"
#include "ScriptedPrompter.h"
#include "Guards.h"
#include "FakeHost.h"
#include "TempHome.h"
#include "features/filecommands/FileCommandsController.h"
#include "models/FileTableModel.h"
#include "renderers/GeneralTableCellRenderer.h"
#include "table/DataSizedTableColumnModel.h"
#include "table/FileTable.h"
#include "features/filters/TableFileNameFilterDialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zentrova;
using namespace zentrova::test;

namespace {

// Builds an answer that carries only a choice.
PromptAnswer answer(int choice)
{
    PromptAnswer a;
    a.choice = choice;
    return a;
}

class FileTableTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // d.png is the only name not ending in jpg, which the filter test relies on.
        for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.png"})
            files << home.write(n, QByteArray(10, 'x'));
        model.setFiles(files);
        table.setFileTableModel(&model);
        table.setDeleter(&commands);
        table.resize(500, 300);
        table.show();
        QApplication::setActiveWindow(&table);
        table.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    }
    void expectDeleteQuestion(int choice)
    {
        // Scripts one answer for the next delete confirmation, together with its exact text.
        prompter.expect(Prompt::Kind::Confirm, "Delete Files Confirmation", answer(choice), QString("You are about to delete files.\n\nAre you sure?"));
    }

    // Declaration order builds the model before the host and the host before the commands that
    // take it.
    ScriptedPrompter prompter;
    PrompterGuard current{&prompter};
    QStringList files;
    FileTableModel model;
    FakeHost host{prompter, &model};
    FileCommandsController commands{host, {}, [] { return nullptr; }};
    FileTable table;
    // The files leave the disk on a worker of the host's.
    bool exists(const QString& f)
    {
        // Waiting for every job first means that a false result reflects a finished deletion.
        host.jobs().waitForAll();
        return QFileInfo::exists(f);
    }
};

} // namespace

TEST_F(FileTableTest, DeleteAsksShiftDeleteDoesNot)
{
    table.setSelection(1); // not selectRow: that one reads the keyboard modifiers a previous test may have left
    expectDeleteQuestion(Prompter::CANCEL);
    QTest::keyClick(&table, Qt::Key_Delete);
    EXPECT_EQ(model.getRowCount(), 4);
    EXPECT_TRUE(exists(files[1]));

    expectDeleteQuestion(Prompter::OK);
    QTest::keyClick(&table, Qt::Key_Delete);
    EXPECT_FALSE(exists(files[1]));
    EXPECT_EQ(model.getFileList(), (QStringList{files[0], files[2], files[3]}));
    // After row 1 is deleted, the row that moved into its place is selected.
    EXPECT_EQ(table.getSelectedFile(), files[2]) << "the next row is selected";

    // Shift+Delete removes the now selected c.jpg without asking, so the transcript holds only the
    // two delete questions.
    QTest::keyClick(&table, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(exists(files[2]));
    EXPECT_EQ(model.getRowCount(), 2);
    EXPECT_EQ(prompter.pending(), 0);
    EXPECT_EQ(prompter.transcript().size(), 2);
}

TEST_F(FileTableTest, DeletingTheLastRowSelectsTheNewLastAndNothingSelectedDoesNothing)
{
    table.setSelectedFile(files[3]);
    // false skips the question; deleting the last row selects the new last row.
    table.deleleSeleted(false);
    EXPECT_EQ(table.getSelectedFile(), files[2]);

    table.clearSelection();
    expectDeleteQuestion(Prompter::OK);
    // Even with nothing selected, the question is asked and answered, but no row goes.
    table.deleleSeleted(true);
    EXPECT_EQ(model.getRowCount(), 3);
    EXPECT_EQ(prompter.pending(), 0);

    // A file that cannot be removed from the disk still leaves the catalogue.
    QFile::remove(files[0]);
    table.setSelectedFiles({files[0], files[1]});
    table.deleleSeleted(false);
    EXPECT_EQ(model.getFileList(), QStringList{files[2]});
}

TEST_F(FileTableTest, SelectionHelpersSkipHiddenEntries)
{
    // With this filter, d.png, the one name not ending in jpg, is hidden.
    model.addFilter({"jpg", true, TableFileNameFilter::Position::ENDS_WITH, true});
    // Selecting only a hidden file selects nothing.
    table.setSelectedRows({files[3]});
    EXPECT_TRUE(table.getSelectedFiles().isEmpty()) << "d.png is hidden";
    table.setSelectedRows({files[3], files[2], files[0]});
    EXPECT_EQ(table.getSelectedFiles(), (QStringList{files[0], files[2]}));
    EXPECT_TRUE(table.isEnabled());
    EXPECT_EQ(table.getSelection(), 0);
    // Positions count shown rows: c.jpg sits at 2, and the hidden d.png has none, so it gives -1.
    EXPECT_EQ(table.getIndexOf(files[2]), 2);
    EXPECT_EQ(table.getIndexOf(files[3]), -1);
    EXPECT_EQ(table.getFile(1), files[1]);
    // Only three rows are shown, so position 3 holds no file.
    EXPECT_FALSE(table.getFile(3).has_value());
    table.setSelectedFile(files[3]);
    EXPECT_EQ(table.getSelectedFiles(), (QStringList{files[0], files[2]})) << "a hidden file changes nothing";
}

TEST_F(FileTableTest, RefusesAForeignModel)
{
    QStandardItemModel other;
    QString error;
    // A model of another type is refused with a message, and the table keeps its FileTableModel.
    EXPECT_FALSE(table.setFileTableModel(&other, &error));
    EXPECT_EQ(error, "Table model needs to be and instance of FileTableModel");
    EXPECT_EQ(table.model(), &model);
}

TEST_F(FileTableTest, ColumnsAreSizedToTheirWidestTextAndFixed)
{
    DataSizedTableColumnModel::apply(&table);
    const QFontMetrics metrics(table.font());
    for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column) {
        int widest = metrics.horizontalAdvance(FileTableModel::COLUMN_NAMES[column]);
        for (int row = 0; row < model.rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(GeneralTableCellRenderer::textOf(model.data(model.index(row, column)))));
        // Each column's width is its widest text, header or cell, plus 30 pixels, and the user
        // cannot resize it.
        EXPECT_EQ(table.horizontalHeader()->sectionSize(column), widest + 30) << column;
        EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
    }
    // The header tooltip of column 0.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), "NAME");
}

TEST_F(FileTableTest, TheLoadsMeasureGivesTheWidthsOfEveryTextMeasured)
{
    // Plain, long and non-ASCII names, a folder and a file gone from the disk, in a fixed-pitch and a
    // proportional font: the loader's measure equals measuring every cell.
    QStringList more = files;
    // Adds a long name with a large size, a non-ASCII name and a path that does not exist on the
    // disk.
    more << home.write("a_much_longer_name_of_plain_letters_0001.jpg", QByteArray(123456, 'x'))
         << home.write(QString::fromUtf8("Ünïcödé_长名字_über.jpg"), QByteArray(5, 'x')) << home.path() + "/gone.jpg";
    // A folder with a picture's extension.
    QDir(home.path()).mkdir("folder.jpg");
    more << home.path() + "/folder.jpg";
    for (int i = 0; i < 5000; ++i) // texts made in several parts on several threads
        more << home.path() + QString("/many/p%1.jpg").arg(i);
    model.setFiles(more);
    // The first font must really be fixed-pitch, so that the comparison covers both kinds of font.
    ASSERT_TRUE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).fixedPitch());
    for (const QFont& font : {QFontDatabase::systemFont(QFontDatabase::FixedFont), QFont("Sans", 11)}) {
        SCOPED_TRACE(font.family().toStdString());
        table.setFont(font);
        DataSizedTableColumnModel::apply(&table);
        // measure works from the font and the paths alone, without a view, and must give the same
        // widths that apply set.
        const QList<int> measured = DataSizedTableColumnModel::measure(font, more);
        for (int column = 0; column < FileTableModel::COLUMN_COUNT; ++column)
            EXPECT_EQ(measured[column], table.horizontalHeader()->sectionSize(column)) << column;
    }
}

TEST(CellText, SizesDatesAndErrors)
{
    EXPECT_EQ(GeneralTableCellRenderer::textOf(qint64(1234567)), "1234567");
    EXPECT_EQ(GeneralTableCellRenderer::textOf(QString("x.jpg")), "x.jpg");
    EXPECT_EQ(GeneralTableCellRenderer::textOf(QVariant()), "");
    // The expected date texts below depend on this locale.
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime when(QDate(2025, 12, 9), QTime(12, 21, 7), Qt::UTC);
    EXPECT_EQ(GeneralTableCellRenderer::textOf(when), "12/9/25 12:21:07 PM UTC");
    bool failed = false;
    // An invalid date gives the error text and sets the flag.
    EXPECT_EQ(GeneralTableCellRenderer::textOf(QDateTime(), &failed), "DATE ERROR!");
    EXPECT_TRUE(failed);
    // Each date with the zone name of its own season, whatever today's is.
    const TimeZoneGuard berlin("Europe/Berlin");
    EXPECT_EQ(GeneralTableCellRenderer::textOf(QDateTime(QDate(2024, 7, 1), QTime(9, 0), Qt::LocalTime)), "7/1/24 9:00:00 AM CEST");
    EXPECT_EQ(GeneralTableCellRenderer::textOf(QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::LocalTime)), "1/1/24 9:00:00 AM CET");
}

TEST(FilterDialog, RefusesAnEmptyTextAndBuildsTheFilter)
{
    TempHome home;
    ScriptedPrompter prompter;
    const PrompterGuard current(&prompter);
    TableFileNameFilterDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "File Name Filter Dialog");
    // A fresh dialog holds an empty, case-sensitive filter that includes names containing the
    // text.
    EXPECT_EQ(dialog.filter().getDescription(), "Include containing \"\" [match case]");
    prompter.expect(Prompt::Kind::Message, "Message", {}, QString("No text entered to filter on"));
    // Creating the filter with empty text shows a message and leaves the dialog uninitialised.
    QTest::mouseClick(dialog.findChild<QPushButton*>("jbCreateFilter"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isInitialized());
    EXPECT_EQ(prompter.pending(), 0);

    // A dialog built with a name prefills the text field with it.
    TableFileNameFilterDialog preset("IMG_0001.JPG");
    EXPECT_EQ(preset.findChild<QLineEdit*>("jtfFilterText")->text(), "IMG_0001.JPG");
    preset.findChild<QRadioButton*>("jrbExclude")->setChecked(true);
    preset.findChild<QRadioButton*>("jrbEndsWith")->setChecked(true);
    preset.findChild<QCheckBox*>("jckbCaseSensitive")->setChecked(false);
    QTest::mouseClick(preset.findChild<QPushButton*>("jbCreateFilter"), Qt::LeftButton);
    EXPECT_TRUE(preset.isInitialized());
    // The description reflects the exclude, ends-with and ignore-case choices set on the widgets.
    EXPECT_EQ(preset.filter().getDescription(), "Exclude ending with \"IMG_0001.JPG\" [ignore case]");
    EXPECT_TRUE(preset.filter().isEnabled());
}

// The loader changes the catalogue on its own thread while the view paints it.
TEST(FileTableThreads, WorkerChangesTheModelWhileTheViewPaints)
{
    TempHome home;
    QStringList files;
    for (int i = 0; i < 300; ++i)
        files << home.write(QString("f%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 3 ? "jpg" : "png"), QByteArray(i, 'x'));
    FileTableModel model;
    const ModelTesterFailures reported;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    FileTable view;
    view.setFileTableModel(&model);
    view.resize(700, 500);
    view.show();

    for (int round = 0; round < 50; ++round) {
        paintWhileWorking(view, [&] {
            for (int i = 0; i < 12; ++i) {
                // The window moves and grows with i: for example, i 3 starts at 21 and takes 211
                // files.
                model.setFiles(files.mid(i * 7 % 50, 100 + (i * 37) % 200));
                model.sort(i % 5, i % 2);
                if (i % 3 == 0)
                    model.addFilter({QString::number(i % 10), i % 2 == 0, TableFileNameFilter::Position::CONTAINS, true});
                if (i % 4 == 0)
                    model.removeFilters(model.getFilters());
                // Every step removes the entries at 0, 2 and 4.
                model.removeFile({0, 2, 4});
            }
        }, [&] { (void)view.getSelectedFiles(); });
        // After each round, Qt's row count and the model's own count agree, and the shown files
        // are exactly the file list.
        ASSERT_EQ(model.rowCount(), model.getRowCount()) << "round " << round;
        ASSERT_EQ(model.shownFiles(), model.getFileList());
    }
    // No model tester warning was reported in any round.
    EXPECT_EQ(reported.failures(), 0);
}
