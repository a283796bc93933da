/*
 * Turns a PATH value into an ordered list of folders, finds the first folder that holds a runnable
 * file of a given name, and splits a command line into arguments the way a child process does. The
 * platform files call findExecutable and splitCommandLine before they spawn.
 */
#include "ProcessLayer.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zentrova::launcher {

std::vector<std::string> searchFolders(const char* pathVariable)
{
    // The current folder always comes first, even when PATH is unset.
    std::vector<std::string> folders{"."};
    if (!pathVariable)
        return folders;
    std::string entry;
    auto flush = [&]() {
        // Empty entries, as from "a::b" or a trailing separator, are skipped; on POSIX,
        // "/usr/bin:/opt/x/" gives ".", "/usr/bin/" and "/opt/x/".
        if (!entry.empty()) {
            if (entry.back() != DIRECTORY_SEPARATOR && entry.back() != '/')
                entry += DIRECTORY_SEPARATOR;
            folders.push_back(entry);
        }
        entry.clear();
    };
    for (const char* p = pathVariable; *p; ++p) {
        if (*p == PATH_SEPARATOR)
            flush();
        else if (*p != '"')
            entry += *p;
    }
    flush();
    return folders;
}

namespace {
bool isProgramFile(const std::string& path)
{
#ifdef _WIN32
    // On Windows any existing entry that is not a folder counts; on POSIX the file must be regular
    // and executable by this process.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
#endif
}
} // namespace

std::optional<std::string> findExecutable(const std::string& name, const char* pathVariable)
{
    for (const std::string& folder : searchFolders(pathVariable)) {
        const std::string candidate = folder == "." ? std::string(".") + DIRECTORY_SEPARATOR + name : folder + name;
        if (isProgramFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> splitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '\\') {
            // Backslashes are literal unless a double quote follows them.
            std::size_t n = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') {
                ++n;
                ++i;
            }
            // Before a quote, each pair of backslashes yields one backslash: three then a quote
            // give one backslash and a literal quote, and two then a quote give one backslash and
            // open or close a quoted part.
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2 == 1)
                    current += '"';
                else
                    quoted = !quoted;
            } else {
                current.append(n, '\\');
                // Steps back so that the loop's increment lands on the first character after the
                // backslashes; in the other branch, that increment consumes the quote.
                --i;
            }
            inArgument = true;
        } else if (c == '"') {
            // Setting inArgument here makes a bare pair of quotes an empty argument.
            quoted = !quoted;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument)
                args.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        args.push_back(current);
    return args;
}

} // namespace zentrova::launcher
