/*
 * Flushes the standard streams and removes the registered files before _Exit, which runs no exit
 * handlers or static destructors.
 */
#include "util/ProcessExit.h"

#include "util/DeleteOnExit.h"

#include <cstdio>
#include <cstdlib>

namespace zentrova::ProcessExit {

void exitNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    DeleteOnExit::removeAll();
    std::_Exit(status);
}

} // namespace zentrova::ProcessExit
