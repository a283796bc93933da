/*
 * Drives the real file-and-folder chooser shown through WidgetPrompter, and checks which names it
 * lists and which paths an Open returns. Each test posts a zero-delay timer before it calls the
 * blocking prompter, so the timer callback runs inside the dialog's event loop. The callback waits
 * for the modal dialog and for its list to fill, then works it with selections, typed names or
 * mouse clicks. Before every test the fixture writes a small picture tree under the temporary
 * home, and the helpers find rows by their shown text. A callback that leaves the dialog open
 * rejects it, so a step that does not close the dialog does not leave the prompter waiting.
 */
#include "ImageFixtures.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "widgets/FileFolderChooser.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zentrova;
using namespace zentrova::test;

namespace {

class Chooser : public TempHomeTest {
protected:
    void SetUp() override
    {
        // Every test lists this folder, and it is also the folder that an Open with nothing
        // selected returns.
        pics = home.path() + "/pics";
        // The mixed-case extension checks that the lower-case patterns still match it.
        writeImage(pics + "/a.Jpg", gradientImage({8, 8}));
        writeImage(pics + "/b.png", gradientImage({8, 8}));
        writeImage(pics + "/sub/c.jpg", gradientImage({8, 8}));
        // The filter below names this folder as hidden, so the list must leave it out.
        writeImage(pics + "/errored/d.jpg", gradientImage({8, 8}));
        // Written as plain text with a .gif name, so it matches none of the filter's patterns and
        // never appears in the list.
        home.write("pics/x.gif", "GIF89a");
    }
    // Shows the real chooser through the prompter and lets `act` work it as a user would.
    PromptAnswer choose(const std::function<void(FileFolderChooser*, QListView*)>& act)
    {
        Prompt p;
        p.kind = Prompt::Kind::Chooser;
        p.chooser.title = "Select a directory or image to load";
        p.chooser.mode = ChooserMode::FilesAndFolders;
        p.chooser.multiSelection = true;
        p.chooser.startFolder = pics;
        // The third member lists folder names the chooser hides; the expected lists in the tests
        // show errored left out.
        p.chooser.filters = {FileFilter{"Supported image files", {"*.jpg", "*.jpeg", "*.png"}, {"errored"}}};
        // Fires once prompter.ask below has entered the dialog's modal loop, so the lambda can
        // find the open dialog and drive it.
        QTimer::singleShot(0, [&] {
            FileFolderChooser* dialog = nullptr;
            // Uses waitUntil's default timeout; if no chooser becomes the active modal widget, the
            // lambda gives up without touching anything.
            waitUntil([&] { return (dialog = qobject_cast<FileFolderChooser*>(QApplication::activeModalWidget())) != nullptr; });
            if (!dialog)
                return;
            auto* view = dialog->findChild<QListView*>("listView");
            // Three rows is what the fixture's folder shows (a.Jpg, b.png, sub), so acting earlier
            // could see a partial listing; when the wait runs out the lambda acts anyway.
            waitUntil([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 5000);
            act(dialog, view);
            // A case whose act pressed Open has already closed the dialog; otherwise rejecting it
            // here ends ask.
            if (dialog->isVisible())
                dialog->reject();
        });
        WidgetPrompter prompter;
        return prompter.ask(p);
    }
    static QStringList shownNames(QListView* view)
    {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // Sorted so that comparisons do not depend on the order in which the file model lists its
        // rows.
        names.sort();
        return names;
    }
    // Returns an invalid index when no row at the view's root shows exactly that text.
    static QModelIndex named(QListView* view, const QString& name)
    {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex i = view->model()->index(row, 0, view->rootIndex());
            if (i.data().toString() == name)
                return i;
        }
        return {};
    }
    static void open(FileFolderChooser* dialog)
    {
        // Waits for the Open button to be enabled before clicking it like a user, and clicks
        // anyway when the wait runs out.
        QPushButton* button = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        waitUntil([&] { return button->isEnabled(); }, 2000);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString pics;
};

} // namespace

TEST_F(Chooser, ListsFoldersAndImagesOfAnyCaseButNotErrored)
{
    QStringList names;
    QString filterLabel;
    choose([&](FileFolderChooser* dialog, QListView* view) {
        names = shownNames(view);
        // The filter's label must be the current entry of the file type combo.
        filterLabel = dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
    });
    EXPECT_EQ(names, (QStringList{"a.Jpg", "b.png", "sub"}));
    EXPECT_EQ(filterLabel, "Supported image files");
}

TEST_F(Chooser, OpenTakesTheSelectedTypedOrShownFolder)
{
    struct Case {
        const char* name;
        std::function<void(FileFolderChooser*, QListView*)> act;
        QStringList expected;
    };
    const QString sub = pics + "/sub";
    // Each case opens a fresh dialog through choose, and its sorted answer is compared with the
    // expected paths.
    const Case cases[] = {
        {"nothing selected: the folder shown", [](FileFolderChooser* d, QListView*) { open(d); }, {pics}},
        {"a folder selected",
         [](FileFolderChooser* d, QListView* v) {
             v->selectionModel()->select(named(v, "sub"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             open(d);
         },
         {sub}},
        {"a folder typed",
         [](FileFolderChooser* d, QListView*) {
             d->findChild<QLineEdit*>("fileNameEdit")->setText("sub");
             open(d);
         },
         {sub}},
        {"a picture and a folder together",
         [](FileFolderChooser* d, QListView* v) {
             v->selectionModel()->select(named(v, "a.Jpg"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             v->selectionModel()->select(named(v, "sub"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
             open(d);
         },
         {pics + "/a.Jpg", sub}},
        {"a double click walks in, then Open takes that folder",
         [](FileFolderChooser* d, QListView* v) {
             d->selectFile("sub"); // as the preselection leaves it in the name field
             const QModelIndex i = named(v, "sub");
             v->scrollTo(i);
             // Laid out before it is clicked (a busy machine may take a while).
             EXPECT_TRUE(waitUntil([&] { return !v->visualRect(i).isEmpty(); }, 10000));
             const QPoint at = v->visualRect(i).center();
             // A single click comes before the double click at the same point, and the double
             // click opens the folder in the view instead of closing the dialog.
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
             // directory() is the folder the dialog now shows, so its last segment reads sub once
             // the walk in has finished.
             EXPECT_TRUE(waitUntil([&] { return d->directory().dirName() == "sub"; }, 10000)) << "walked in";
             EXPECT_TRUE(d->isVisible()) << "walking in does not choose";
             open(d);
         },
         {sub}},
    };
    for (const Case& c : cases) {
        // Tags any failure in this iteration with the case's name.
        SCOPED_TRACE(c.name);
        const PromptAnswer answer = choose(c.act);
        EXPECT_EQ(answer.choice, Prompter::OK);
        QStringList got = answer.files;
        got.sort();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Chooser, AFolderChooserForSeveralFoldersGivesEveryOneSelected)
{
    // A second folder, so that two folders can be selected together.
    writeImage(pics + "/other/e.jpg", gradientImage({8, 8}));
    Prompt p;
    p.kind = Prompt::Kind::Chooser;
    p.chooser.title = "Select the directories to monitor";
    p.chooser.mode = ChooserMode::Folders;
    p.chooser.multiSelection = true;
    p.chooser.startFolder = pics;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        // Folder mode is looked up as a plain QFileDialog rather than as a FileFolderChooser.
        waitUntil([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select the directories to monitor");
        auto* view = dialog->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        // Waits for at least the two folders, sub and other, to be listed.
        waitUntil([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 5000);
        view->selectionModel()->select(named(view, "sub"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(named(view, "other"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Open)->click(); // "Choose"
        if (dialog->isVisible())
            dialog->reject();
    });
    WidgetPrompter prompter;
    const PromptAnswer answer = prompter.ask(p);
    QStringList chosen = answer.files;
    chosen.sort();
    // Both selected folders come back as full paths, sorted here for the comparison.
    EXPECT_EQ(chosen, (QStringList{pics + "/other", pics + "/sub"}));
}
