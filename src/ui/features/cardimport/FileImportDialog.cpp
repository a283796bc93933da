/*
 * Builds a full-screen import window, fills its grid of picture tiles on a background worker, and
 * copies the ticked files on a second worker when Continue is pressed. loadFiles increments
 * loadGeneration, so any earlier load's chunks and final step, queued to the UI thread with
 * onUiThread, see a stale generation and drop themselves. stopLoading ends the worker loop when
 * the window closes or is destroyed. continuePressed picks the destination and an optional prefix,
 * then importFiles runs CardImport::importFiles, tells a snapshot of the listeners and hands
 * finish back to the UI thread. While the copy runs, the importing flag makes closeEvent refuse to
 * close.
 */
#include "features/cardimport/FileImportDialog.h"

#include "cardimport/CardImport.h"
#include "features/cardimport/ImportImageCheckBox.h"
#include "thread/ParallelFor.h"
#include "util/AppPaths.h"
#include "util/Console.h"
#include "util/DialogFolders.h"
#include "util/Prompter.h"
#include "widgets/DualBarProgressBar.h"
#include "widgets/FileIndexProgressBar.h"
#include "widgets/UiThread.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace zentrova {

namespace {
constexpr int ROW_GAP = 20;    // the grid's rows are SIZE + 20 apart
// Each gap is added to the tile SIZE to give the grid's pitch. loadFiles sizes gridHolder and
// addTile places the tiles with the same pitch, so the two must change together.
constexpr int COLUMN_GAP = 10;
// For example, 40 files make chunks of 16, 16 and 8. Each chunk is decoded in parallel and then
// posted as one batch of tiles, so the tiles appear in the files' order.
constexpr int CHUNK = 16;      // thumbnails made at once on the cores, then handed over in order
} // namespace

FileImportDialog::FileImportDialog(Prompter& p, bool alone, const std::optional<QString>& folder)
    : QWidget(nullptr, Qt::Window), prompter(p), standAlone(alone)
{
    if (!AppPaths::ensureAppDir())
        Console::err(QStringLiteral("Cannot create directory: ") + AppPaths::APP_DIR);
    setWindowTitle(TITLE);
    // Without a primary screen the window takes a fixed 1280 by 1000 rectangle, and that rectangle
    // also sets the scroll steps below.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1280, 1000);
    setGeometry(screen);

    deleteBox = new QCheckBox(QStringLiteral("Delete originals"), this);
    renameBox = new QCheckBox(QStringLiteral("Rename files"), this);
    // Renaming is on by default; continuePressed asks for a prefix only while this box is ticked.
    renameBox->setChecked(true);
    selectAllButton = new QPushButton(QStringLiteral("Select All"), this);
    deselectAllButton = new QPushButton(QStringLiteral("Deselect All"), this);
    continueButton = new QPushButton(QStringLiteral("Continue"), this);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(deleteBox);
    boxes->addWidget(renameBox);
    auto* bar = new QHBoxLayout;
    bar->addLayout(boxes);
    bar->addStretch();
    bar->addWidget(selectAllButton);
    bar->addWidget(deselectAllButton);
    bar->addStretch();
    bar->addWidget(continueButton);

    scrollArea = new QScrollArea(this);
    gridHolder = new QWidget;
    scrollArea->setWidget(gridHolder);
    // Not resizable, so gridHolder keeps the size loadFiles gives it, and scroll bars appear once
    // the grid is larger than the viewport.
    scrollArea->setWidgetResizable(false);
    // Each arrow click scrolls a fifth of the screen width, for example 384 pixels on a 1920-wide
    // screen, on both bars.
    const int step = int(std::lround(screen.width() * 0.2));
    scrollArea->horizontalScrollBar()->setSingleStep(step);
    scrollArea->verticalScrollBar()->setSingleStep(step);
    auto* frame = new QVBoxLayout(this);
    frame->addLayout(bar);
    frame->addWidget(scrollArea, 1);

    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(deselectAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(continueButton, &QPushButton::clicked, this, &FileImportDialog::continuePressed);
    // A folder that fails to load is only printed to the console, and the window stays empty.
    if (folder) {
        QString error;
        if (!loadDirectory(*folder, &error))
            Console::err(error);
    }
}

FileImportDialog::~FileImportDialog()
{
    // Set before waiting, so a running tile load leaves its loop after the current chunk instead
    // of working through every remaining file.
    stopLoading = true;
    workers.waitForAll();
}

bool FileImportDialog::loadDirectory(const QString& folder, QString* error)
{
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("Not a directory: ") + folder;
        return false;
    }
    loadFiles(CardImport::collectImages(folder));
    return true;
}

void FileImportDialog::loadFiles(const QStringList& files)
{
    // The new number makes every tile chunk still queued from an earlier load discard itself,
    // because the tiles it would join are deleted just below.
    const int generation = ++loadGeneration;
    qDeleteAll(tileList);
    tileList.clear();
    layout()->activate(); // the scroll area at its size in the window, also before the window was first shown
    const int height = scrollArea->height();
    const int size = ImportImageCheckBox::SIZE();
    // Rows come from the scroll area's height and the tile size, and columns from the file count
    // and those rows. For example, 5 columns of 230-pixel tiles give a holder 5 × 240 = 1200
    // pixels wide.
    rows = CardImport::gridRows(height, size);
    columns = CardImport::gridColumns(int(files.size()), rows);
    gridHolder->resize(columns * (size + COLUMN_GAP), rows * (size + ROW_GAP));
    continueButton->setEnabled(false); // the tiles are ticked once all are made

    // The bar deletes itself once closed; the worker closes it with closeLater after its loop.
    auto* progress = new FileIndexProgressBar(this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->showCentred();
    workers.start(QStringLiteral("FileImportDialog-loadFiles"), [this, files, size, generation, progress] {
        const int n = int(files.size());
        // The loop also ends when the window closes (stopLoading) or when a newer loadFiles has
        // started.
        for (int start = 0; start < n && !stopLoading && generation == loadGeneration; start += CHUNK) {
            const int count = std::min(CHUNK, n - start);
            std::vector<ImportImageCheckBox::Thumbnail> made(count);
            std::vector<QString> errors(count);
            // Each parallel task writes only its own slot of made and errors, so the tasks share
            // no slot.
            parallelFor(count, [&](int k) { made[k] = ImportImageCheckBox::makeThumbnail(files[start + k], size, &errors[k]); });
            for (int k = 0; k < count; ++k) {
                // An unreadable file is logged with the reader's error, or with "Cannot read" when
                // there is none. It still gets a tile, which is labelled "No file set".
                if (made[k].encoded.isEmpty())
                    Console::err(errors[k].isEmpty() ? QStringLiteral("Cannot read ") + files[start + k] : errors[k]);
                progress->setProgress(start + k, n);
            }
            // The chunk's names and thumbnails move into the posted step, so the worker can go on
            // to the next chunk. A step from a superseded load adds nothing.
            onUiThread(this, [this, generation, start, names = files.mid(start, count), made = std::move(made)] {
                if (generation != loadGeneration)
                    return;
                for (int k = 0; k < int(names.size()); ++k)
                    addTile(new ImportImageCheckBox(names[k], made[k], gridHolder));
            });
        }
        // The bar closes whether the loop finished or was stopped.
        progress->closeLater();
        // This step is posted after the last chunk. Only the current load ticks every tile and
        // enables Continue again.
        onUiThread(this, [this, generation] {
            if (generation != loadGeneration)
                return;
            selectAll(true);
            continueButton->setEnabled(true);
            gridHolder->update();
        });
    });
}

void FileImportDialog::addTile(ImportImageCheckBox* tile)
{
    // Tiles fill the grid row by row. With 4 columns, tile 6 goes to column 2, row 1, at (2 ×
    // (SIZE + 10), SIZE + 20).
    const int i = int(tileList.size());
    const int size = ImportImageCheckBox::SIZE();
    tile->move((i % columns) * (size + COLUMN_GAP), (i / columns) * (size + ROW_GAP));
    tile->show();
    tileList << tile;
}

void FileImportDialog::selectAll(bool on)
{
    for (ImportImageCheckBox* tile : std::as_const(tileList))
        tile->setSelected(on);
}

void FileImportDialog::addFileImportListener(FileImportListener* listener)
{
    // Null and already registered listeners are ignored.
    if (listener && !listeners.contains(listener))
        listeners << listener;
}

void FileImportDialog::removeFileImportListener(FileImportListener* listener)
{
    listeners.removeAll(listener);
}

bool FileImportDialog::getDeleteOriginals() const
{
    return deleteBox->isChecked();
}

void FileImportDialog::continuePressed()
{
    // Once a destination is set, later presses do nothing. It is cleared again only when the
    // folder cannot be created.
    if (importDirectory)
        return;
    const std::optional<QString> chosen =
        prompter.chooseFolder(QStringLiteral("Choose a directory to import to"), DialogFolders::importChooserFolder());
    // A cancelled folder chooser leaves everything as it was.
    if (!chosen)
        return;
    const QString folder = *chosen;
    importDirectory = folder;
    canceled = false;
    // An existing folder passes at once. Otherwise it is created and then checked again, so a path
    // that exists as a plain file fails too.
    if (!QFileInfo(folder).isDir() && (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())) {
        prompter.showMessage(MessageType::Error, QStringLiteral("Message"),
                             QStringLiteral("Unable to create import directory:\n\n") + folder + QStringLiteral("\n\n"));
        importDirectory.reset(); // another folder may be chosen
        return;
    }
    DialogFolders::storeImportDestination(folder); // its parent, which exists now
    // Cleared on each press, so a prefix from an earlier attempt is never reused.
    renamePrefix.reset();
    if (renameBox->isChecked()) {
        QString text = QStringLiteral("Enter the filename prefix to use");
        std::optional<QString> prefix = CardImport::defaultPrefix(QDate::currentDate());
        // The question repeats, with the rejected text as its default, until the answer is valid
        // or cancelled. The first default is the date-based prefix.
        while ((prefix = prompter.askText(QStringLiteral("Input"), text, *prefix)) && !CardImport::isValidPrefix(*prefix))
            text = QStringLiteral("Invalid prefix it contains file or path separator character");
        if (prefix && !prefix->isEmpty()) // a cancelled or empty answer: the files keep their names
            renamePrefix = prefix;
    }
    QStringList ticked;
    for (const ImportImageCheckBox* tile : std::as_const(tileList))
        if (tile->isSelected())
            ticked << tile->getFile();
    importFiles(ticked, renameBox->isChecked() ? renamePrefix : std::nullopt, getDeleteOriginals());
}

void FileImportDialog::importFiles(const QStringList& ticked, const std::optional<QString>& prefix, bool deleteOriginals)
{
    // Until finish clears this flag, closeEvent ignores the close button.
    importing = true;
    auto* progress = new DualBarProgressBar(QString(), this);
    progress->setProgressBarTitle1(QStringLiteral("Overall"));
    progress->setProgressBarTitl2(QStringLiteral("File"));
    // Both bars stay indeterminate until the copy reports progress.
    progress->setIndeterminateBoth(true);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->showCentred();
    const QString folder = *importDirectory;
    const QList<FileImportListener*> told = listeners; // the worker's own list
    workers.start(QStringLiteral("FileImportDialog-importFiles"), [this, ticked, prefix, deleteOriginals, folder, progress, told] {
        SecondBarTarget bytes(progress);
        const CardImport::Outcome out = CardImport::importFiles(ticked, folder, prefix, deleteOriginals, &bytes,
                                                                [progress](int i, int n) { progress->setProgress1(i, n); });
        progress->closeLater(); // hidden before the message below, whose event loop would not delete it
        // Files already in the destination are counted as skipped and reported in one message.
        if (out.skipped > 0)
            prompter.showMessage(MessageType::Information, QStringLiteral("Message"),
                                 QString::number(out.skipped)
                                     + QStringLiteral(" files were already in the import directory and were not copied again"));
        // The event carries this window and the destination folder, and it goes to the listeners
        // registered when the import began.
        const FileImportEvent event(this, {folder});
        for (FileImportListener* l : told)
            l->importFiles(event);
        // finish runs on the UI thread, after every listener has been told.
        onUiThread(this, [this] { finish(); });
    });
}

void FileImportDialog::finish()
{
    importing = false;
    // done keeps closeEvent from emitting closedWithoutImport for a window that has imported.
    done = true;
    if (standAlone) {
        // Stand-alone, the event loop ends with status 0, which runImportApp returns. The window
        // is not deleted here, because it lives on runImportApp's stack.
        QCoreApplication::exit(0);
        return;
    }
    hide();
    deleteLater();
}

void FileImportDialog::closeEvent(QCloseEvent* event)
{
    if (importing) { // the copies run to their end; the window closes itself then
        event->ignore();
        return;
    }
    // Closing also stops a tile load after its current chunk.
    canceled = true;
    stopLoading = true;
    event->accept();
    if (standAlone) {
        QCoreApplication::exit(0);
        return;
    }
    if (!done)
        emit closedWithoutImport();
    deleteLater();
}

} // namespace zentrova
