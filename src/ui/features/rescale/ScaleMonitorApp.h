#pragma once

namespace zentrova {

class Prompter;

// The stand-alone scale monitor, from the folder choice to the end of monitoring: the process's exit
// status (101 when no folder was chosen). Runs the event loop while it monitors.
int runScaleMonitor(Prompter& prompter);

} // namespace zentrova
