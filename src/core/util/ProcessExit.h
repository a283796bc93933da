#pragma once

namespace zentrova::ProcessExit {

// Ends the process at once with the status: output flushed and the files due for removal at exit removed,
// without emptying the temporary folder (the next start does that).
[[noreturn]] void exitNow(int status);

} // namespace zentrova::ProcessExit
