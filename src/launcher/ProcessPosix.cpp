/*
 * Starts programs on POSIX with posix_spawn: the executable is found through PATH, the command
 * line is split into an argument vector, and the child inherits this environment. runAndWait
 * blocks for the exit code, and startDetached spawns through a short-lived forked child.
 */
#include "ProcessLayer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zentrova::launcher {

namespace {
// The pointers point into the strings of args, so args must stay alive and unchanged while argv is
// used; the final null ends the vector as exec requires.
std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}
} // namespace

WaitResult runAndWait(const std::string& name, const std::string& commandLine)
{
    WaitResult result;
    const auto path = findExecutable(name, std::getenv("PATH"));
    if (!path)
        return result;
    std::vector<std::string> args = splitCommandLine(commandLine);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = 0;
    if (::posix_spawn(&pid, path->c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    result.started = true;
    int status = 0;
    // The wait is retried when a signal interrupts it; any other failure is reported as signalled,
    // since no exit status is known.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.signalled = true;
            return result;
        }
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else {
        result.signalled = true;
    }
    return result;
}

void startDetached(const std::string& name, const std::string& commandLine)
{
    const auto path = findExecutable(name, std::getenv("PATH"));
    if (!path)
        return;
    std::vector<std::string> args = splitCommandLine(commandLine);
    std::vector<char*> argv = argvOf(args);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // Descriptors 0 to 2 are reopened on /dev/null in the child, standard input for reading and
    // the other two for writing.
    for (int fd = 0; fd <= 2; ++fd)
        ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    // An intermediate child spawns the program and ends at once, so the program is adopted by init and
    // never waits as a zombie of ours, however long the launcher lives.
    const pid_t middle = ::fork();
    // _exit ends the middle child without running exit handlers or flushing the stdio buffers it
    // copied from the launcher.
    if (middle == 0) {
        pid_t pid = 0;
        ::posix_spawn(&pid, path->c_str(), &actions, &attributes, argv.data(), environ);
        ::_exit(0);
    }
    if (middle > 0) {
        int status = 0;
        while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
}

} // namespace zentrova::launcher
