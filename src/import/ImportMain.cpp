// The stand-alone import from a folder (a camera card): zentrova-import FOLDER.
#include "features/cardimport/ImportApp.h"
#include "util/AppPaths.h"
#include "widgets/Resources.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>

using namespace zentrova;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Resources::init();
    AppPaths::init();
    WidgetPrompter prompter;
    Prompter::setCurrent(&prompter);
    const int status = runImportApp(app.arguments().mid(1), prompter);
    Prompter::setCurrent(nullptr);
    return status;
}
