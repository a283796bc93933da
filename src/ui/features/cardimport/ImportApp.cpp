/*
 * Checks the command-line folder and runs the stand-alone import window on it until the window
 * ends the event loop.
 */
#include "features/cardimport/ImportApp.h"

#include "features/cardimport/FileImportDialog.h"
#include "util/Console.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zentrova {

int checkImportArguments(const QStringList& args)
{
    if (args.isEmpty()) {
        Console::err(QStringLiteral("No directory argument on commandline"));
        return 1;
    }
    // Only existence is checked here. A plain file passes and is then refused by loadDirectory
    // with "Not a directory".
    if (!QFileInfo::exists(args.first())) {
        Console::err(QStringLiteral("Directory: ") + args.first() + QStringLiteral(" does not exist"));
        return 1;
    }
    return 0;
}

int runImportApp(const QStringList& args, Prompter& prompter)
{
    if (const int status = checkImportArguments(args))
        return status;
    const QString folder = args.first();
    FileImportDialog dialog(prompter, true);
    dialog.showMaximized();
    QString error;
    if (!dialog.loadDirectory(QFileInfo(folder).absoluteFilePath(), &error)) {
        Console::err(error);
        return 1;
    }
    return QCoreApplication::exec();
}

} // namespace zentrova
