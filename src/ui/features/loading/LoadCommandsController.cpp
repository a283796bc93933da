/*
 * Turns the loading menu items and the first showing of the window into calls to host.loadFiles.
 * Folders come from the stored start folder, from a folder chooser, or from a multi-select chooser
 * of files and folders. The last folder and file are kept in MainSettings so the next chooser
 * opens there. Before loading, the setRoot callback receives the folder the chooser showed.
 */
#include "features/loading/LoadCommandsController.h"

#include "shell/FeatureHost.h"
#include "util/AppPaths.h"
#include "util/MainSettings.h"
#include "util/Prompter.h"
#include "util/StartDir.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zentrova {

LoadCommandsController::LoadCommandsController(FeatureHost& host, const LoadItems& items, MainSettings& settings,
                                               std::function<void(const QString&)> setRoot)
    : host(host), props(settings), setRoot(std::move(setRoot))
{
    connect(items.loadImageFiles, &QAction::triggered, this, &LoadCommandsController::loadImageFiles);
    connect(items.selectStartDir, &QAction::triggered, this, [this] { setDefaultLoadDirectory(true); });
    connect(items.removeStartDir, &QAction::triggered, this, &LoadCommandsController::removeDefaultLoadDirectory);
}

// Only an existing, readable directory is loaded, as an absolute path; anything else is skipped
// silently.
void LoadCommandsController::loadDir(const QString& folder, bool sort)
{
    const QFileInfo info(folder);
    if (info.isDir() && info.isReadable())
        host.loadFiles({info.absoluteFilePath()}, sort);
}

void LoadCommandsController::this_windowOpened()
{
    // With a start folder stored, it is loaded sorted and no question is asked.
    if (const std::optional<QString> start = StartDir::loadStartDir()) {
        loadDir(*start, true);
        return;
    }
    // The options are numbered 0 to 2, and 1 is the default. Answer 0 picks a default folder and
    // loads it at once, answer 1 opens the load dialog, and answer 2 or any other value does
    // nothing.
    const int answer = host.prompter().chooseOption(
        QStringLiteral("Load Images Dialog..."),
        QStringLiteral("You have no default directory set. Would you like to load some\nimages now and set the directory as the default? Or just load a\ndirectory of images?"),
        MessageType::Question,
        {QStringLiteral("Load and set as default"), QStringLiteral("Just load a directory"), QStringLiteral("Ignore and do nothing")}, 1);
    if (answer == 0)
        setDefaultLoadDirectory(false);
    else if (answer == 1)
        loadImageFiles();
}

// ask false (the start-up question) loads the chosen folder straight away; ask true (the menu)
// asks Yes or No first.
void LoadCommandsController::setDefaultLoadDirectory(bool ask)
{
    Prompter& prompter = host.prompter();
    ChooserRequest request;
    request.title = QStringLiteral("Choose a default directory to load when starting");
    request.mode = ChooserMode::Folders;
    request.startFolder = QDir::homePath();
    const std::optional<PromptAnswer> chosen = prompter.choose(request);
    // On cancel or an empty choice the stored start folder stays as it was.
    if (!chosen || chosen->files.isEmpty())
        return;
    const QString folder = chosen->files.first();
    StartDir::setStartUpDir(folder);
    StartDir::storeStartDir();
    if (!ask) {
        loadDir(folder, true);
        return;
    }
    if (prompter.confirm(QStringLiteral("Load New Startup Directory?"),
                         QStringLiteral("Default Startup directory has been set.\nWould you like to load it now?"), Prompt::Buttons::YesNo)
        == Prompter::YES)
        loadDir(folder, true);
}

void LoadCommandsController::removeDefaultLoadDirectory()
{
    // With no start folder file there is nothing to remove and no message is shown.
    if (!QFileInfo::exists(AppPaths::STARTDIR_FILE))
        return;
    if (!QFile::remove(AppPaths::STARTDIR_FILE)) {
        host.prompter().showMessage(MessageType::Error, QStringLiteral("Message"), QStringLiteral("Cannot delete file: ") + AppPaths::STARTDIR_FILE);
        return;
    }
    host.prompter().showNotice(QStringLiteral("Default startup directory removed"), 1000);
}

void LoadCommandsController::loadImageFiles()
{
    ChooserRequest request;
    request.title = QStringLiteral("Select a directory or image to load");
    request.mode = ChooserMode::FilesAndFolders;
    request.multiSelection = true;
    // The chooser opens in the last folder used, or in the home folder the first time.
    request.startFolder = props.valueOr(MainSettings::LASTDIR, QDir::homePath());
    request.filters = {FileFilter{QStringLiteral("Supported image files"), {"*.jpg", "*.jpeg", "*.png"}, {"errored"}}};
    const QString lastFile = props.valueOr(MainSettings::LASTFILE, QString());
    // A remembered last file is preselected only when it is a folder.
    if (!lastFile.isEmpty() && QFileInfo(lastFile).isDir())
        request.preselect = {lastFile};
    const std::optional<PromptAnswer> chosen = host.prompter().choose(request);
    if (!chosen || chosen->files.isEmpty())
        return;
    // The root is set before loading, from the folder the chooser showed rather than from the
    // chosen entries.
    setRoot(chosen->folder);
    // Both values are stored as absolute paths so that the next chooser can start from them.
    props.setValue(MainSettings::LASTDIR, QFileInfo(chosen->folder).absoluteFilePath());
    props.setValue(MainSettings::LASTFILE, QFileInfo(chosen->files.first()).absoluteFilePath());
    host.loadFiles(chosen->files, true);
}

} // namespace zentrova
