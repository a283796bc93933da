// The stand-alone scale monitor: choose folders, confirm the scaling options, and the pictures that land
// in those folders are rescaled pass after pass until the window closes.
#include "features/rescale/ScaleMonitorApp.h"
#include "util/AppPaths.h"
#include "widgets/WidgetPrompter.h"

#include <QApplication>

using namespace zentrova;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppPaths::init();
    AppPaths::ensureAppDir();
    WidgetPrompter prompter;
    Prompter::setCurrent(&prompter);
    return runScaleMonitor(prompter);
}
