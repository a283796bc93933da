#include "features/cardimport/ImportApp.h"

#include "features/cardimport/FileImportDialog.h"
#include "util/Console.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zentrova {

int runImportApp(const QStringList& args, Prompter& prompter)
{
    if (args.isEmpty()) {
        Console::err(QStringLiteral("No directory argument on commandline"));
        return 1;
    }
    const QString folder = args.first();
    if (!QFileInfo::exists(folder)) {
        Console::err(QStringLiteral("Directory: ") + folder + QStringLiteral(" does not exist"));
        return 1;
    }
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
