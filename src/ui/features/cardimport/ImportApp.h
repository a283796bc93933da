#pragma once

#include <QStringList>

namespace zentrova {

class Prompter;

// The stand-alone import from a folder: the folder is the first argument. Without one, "No directory
// argument on commandline" and status 1; a folder that does not exist (or is not a folder), its message
// and status 1; otherwise the window runs the event loop until it closes, with status 0.
int runImportApp(const QStringList& args, Prompter& prompter);
// The same checks of the arguments alone, before any window system is needed: 0 when they name an
// existing folder, otherwise the message is printed and the exit status answered.
int checkImportArguments(const QStringList& args);

} // namespace zentrova
