/*
 * Starts the organizer: main converts the arguments, creates the application, records the start-up
 * facts, raises the thread priority and on Linux runs initLinux, then sets up the application
 * folder and the prompter before showing the import window or the main window. initLinux writes a
 * fresh temporary file, registers it for removal at exit, and starts xrdb detached to merge it.
 */
#include "app/ZentrovaMain.h"

#include "features/cardimport/FileImportDialog.h"
#include "shell/AboutDialog.h"
#include "widgets/Resources.h"
#include "widgets/WidgetPrompter.h"
#include "shell/ZentrovaFrame.h"
#include "util/AppPaths.h"
#include "util/CommandLine.h"
#include "util/Console.h"
#include "util/DeleteOnExit.h"
#include "util/RuntimeInfo.h"
#include "util/StartDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace zentrova {

namespace {
const QString X_RESOURCE = QStringLiteral("*.multiClickTime: 500");
} // namespace

QString ZentrovaMain::initLinux(const QString& xrdbProgram)
{
    QString path;
    QFile file;
    // Up to 100 random 64-bit names are tried, and NewOnly fails when the name already exists, so
    // an existing file is never overwritten.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = QDir(QDir::tempPath()).absoluteFilePath(
            QStringLiteral("tolvex%1tmp").arg(QRandomGenerator::global()->generate64()));
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
    }
    if (!file.isOpen()) {
        const QString message = QStringLiteral("Unable to create temporary file: ") + file.errorString();
        AboutDialog::logMessage(message);
        Console::err(message);
        return {};
    }
    // The file is registered right after creation, so it is removed at exit even when the write or
    // the start of xrdb then fails.
    DeleteOnExit::add(path);
    // The text is written as Latin-1, one byte per character, so a complete write returns exactly
    // the string's length.
    if (file.write(X_RESOURCE.toLatin1()) != X_RESOURCE.size() || !file.flush()) {
        const QString message = path + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        AboutDialog::logMessage(message);
        Console::err(message);
        return {};
    }
    file.close();
    // This string is only for the log; the process gets its arguments as a list, so a path with
    // blanks stays one argument.
    const QString command = xrdbProgram + QStringLiteral(" -merge ") + path;
    if (!QProcess::startDetached(xrdbProgram, {QStringLiteral("-merge"), path})) {
        const QString message = QStringLiteral("Cannot run program \"") + xrdbProgram
                                + QStringLiteral("\": No such file or directory");
        AboutDialog::logMessage(message);
        Console::err(message);
        return {};
    }
    const QString text = QStringLiteral("Creating file: ") + path + QStringLiteral("\n") + QStringLiteral("Writing: \"")
                         + X_RESOURCE + QStringLiteral("\" to file\n") + QStringLiteral("Running command: \"")
                         + command + QStringLiteral("\"\n") + QStringLiteral("Initialization for Linux complete...");
    AboutDialog::logMessage(text);
    Console::out(text);
    return text;
}

int ZentrovaMain::main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QApplication app(argc, argv);
    Resources::init();

    const std::optional<QString> folder = CommandLine::findFolder(args);
    AboutDialog::setStartupFacts(args, folder);
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    const QString os = RuntimeInfo::osName();
    AboutDialog::logMessage(QStringLiteral("Loading on ") + os);
    if (os.compare(QLatin1String("Linux"), Qt::CaseInsensitive) == 0)
        initLinux();

    AppPaths::init();
    QString failed;
    // A failure here ends the program with status 1, before any prompter or window exists.
    if (!AppPaths::setUp(&failed)) {
        Console::err(QStringLiteral("Unable to create: ") + failed);
        return 1;
    }

    WidgetPrompter prompter;
    Prompter::setCurrent(&prompter);
    ZentrovaFrame frame(StartDir::loadStartDir(), &prompter);
    prompter.setOwner(&frame);
    QPointer<FileImportDialog> import; // gone by itself once it has imported
    if (folder) {
        // The import window first; the main window shows when the import delivers its folder, or, when the
        // window is closed without importing, as after a start without a folder.
        import = new FileImportDialog(prompter, false);
        import->addFileImportListener(&frame);
        // frame is captured by reference; it lives on this function's stack until after exec
        // returns, so the connection cannot fire after frame is gone.
        QObject::connect(import, &FileImportDialog::closedWithoutImport, &frame, [&frame] { frame.showMaximized(); });
        import->showMaximized();
        QString error;
        if (!import->loadDirectory(*folder, &error))
            Console::err(error);
    } else {
        frame.showMaximized();
    }
    const int status = app.exec();
    // QPointer becomes null once the dialog deletes itself, so this runs only if the dialog was
    // still open; calling closeDown before the delete makes any pending question answer as closed.
    if (import) { // the program ended while it was open: it goes before the window it would tell
        import->removeFileImportListener(&frame);
        prompter.closeDown();
        delete import;
    }
    Prompter::setCurrent(nullptr);
    return status;
}

} // namespace zentrova
