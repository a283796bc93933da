#include "ProcessLayer.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zentrova::launcher {

namespace {
// CreateProcess may write into the command line, so it gets a copy of its own.
std::vector<char> writable(const std::string& commandLine)
{
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    return buffer;
}
} // namespace

WaitResult runAndWait(const std::string& name, const std::string& commandLine)
{
    WaitResult result;
    const auto path = findExecutable(name, std::getenv("PATH"));
    if (!path)
        return result;
    std::vector<char> line = writable(commandLine);
    // The child writes to the launcher's own console or streams, after what the launcher wrote.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(path->c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return result;
    result.started = true;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code))
        result.status = static_cast<std::int32_t>(code); // read as a signed 32-bit number
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

void startDetached(const std::string& name, const std::string& commandLine)
{
    const auto path = findExecutable(name, std::getenv("PATH"));
    if (!path)
        return;
    std::vector<char> line = writable(commandLine);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(path->c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr,
                         nullptr, &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
}

} // namespace zentrova::launcher
