// The stand-alone import from a folder (a camera card): zentrova-import FOLDER.
#include "features/cardimport/ImportApp.h"
#include "util/AppPaths.h"
#include "widgets/Resources.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>

using namespace zentrova;

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (const int status = checkImportArguments(args)) // said without a window system: none may be reachable
        return status;
    QApplication app(argc, argv);
    Resources::init();
    AppPaths::init();
    WidgetPrompter prompter;
    Prompter::setCurrent(&prompter);
    const int status = runImportApp(app.arguments().mid(1), prompter);
    Prompter::setCurrent(nullptr);
    return status;
}
