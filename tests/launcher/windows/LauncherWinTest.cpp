// The launcher on Windows, against the stand-in runtime java.exe: the console lines byte for byte, the
// exit statuses, and the argument vectors the runtime receives. Usage: launcher_win_tests <build folder>
// (the folder holding zentrova-launcher.exe and java.exe). Prints one line per case; the exit status is
// the number of failed cases.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::string buildFolder;
std::string work; // a fresh folder for this run
int failures = 0;

void check(bool ok, const std::string& name, const std::string& detail)
{
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", name.c_str(), ok ? "" : ": ", ok ? "" : detail.c_str());
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

std::string shown(const std::string& bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

void makeFolder(const std::string& path)
{
    ::CreateDirectoryA(path.c_str(), nullptr);
}

void copyTo(const std::string& file, const std::string& folder)
{
    makeFolder(folder);
    ::CopyFileA((buildFolder + "\\" + file).c_str(), (folder + "\\" + file).c_str(), FALSE);
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

struct Run {
    DWORD status = 0;
    std::string output;
};

// Starts the launcher with this command line in that folder, with the environment changed as given,
// and collects what it writes to its standard output.
Run runLauncher(const std::string& program, std::string commandLine, const std::string& folder,
                const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> env;
    if (char* block = ::GetEnvironmentStringsA()) {
        for (const char* p = block; *p; p += std::strlen(p) + 1) {
            const std::string entry(p);
            const size_t eq = entry.find('=', 1);
            if (eq != std::string::npos)
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        ::FreeEnvironmentStringsA(block);
    }
    for (auto it = env.begin(); it != env.end();) // names are case-insensitive: drop what is replaced
        it = changes.count(it->first) || (_stricmp(it->first.c_str(), "PATH") == 0 && changes.count("PATH")) ? env.erase(it) : ++it;
    for (const auto& [name, value] : changes)
        env[name] = value;
    std::string block;
    for (const auto& [name, value] : env)
        block += name + "=" + value + '\0';
    block += '\0';

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ::CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    Run run;
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, block.data(), folder.c_str(), &startup,
                          &process)) {
        run.status = 0xDEADu;
        ::CloseHandle(readEnd);
        ::CloseHandle(writeEnd);
        return run;
    }
    ::CloseHandle(writeEnd);
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0)
        run.output.append(buffer, n);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(readEnd);
    return run;
}

// The runtime's log once it holds `lines` lines (the detached start writes a moment later), or as it is
// after ten seconds.
std::string logWith(const std::string& log, int lines)
{
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text = readFile(log);
        int count = 0;
        for (char c : text)
            count += c == '\n';
        if (count >= lines)
            break;
        ::Sleep(50);
    }
    return text;
}

const std::string BANNER = "TolvexLauncher v2.0\r\n";
const std::string REPORT = "fake runtime version 1\r\n";
const std::string ERRORS = "\r\n\r\nERROR!!! No Java Virtual Machine installed or cannot be found in command path.\r\n"
                           "Go to \"https://www.java.com/en/download\" to download and install a JVM\r\n";

std::string commandFor(const std::string& argv0)
{
    return "java.exe -Xms128m -Xmx1024m -jar \"" + argv0 + "\"\r\n";
}

void expectRun(const std::string& name, const Run& run, DWORD status, const std::string& output)
{
    check(run.status == status, name + " (exit status)", "got " + std::to_string(long(run.status)) + ", wanted " + std::to_string(long(status)));
    check(run.output == output, name + " (console)", "got \"" + shown(run.output) + "\", wanted \"" + shown(output) + "\"");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: launcher_win_tests <build folder>\n");
        return 2;
    }
    buildFolder = argv[1];
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    // A folder of this run's own (process numbers repeat from one wine start to the next).
    work = std::string(temp) + "zentrova-launcher-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64());
    makeFolder(work);

    {
        // Installed under a folder with blanks, started by its full path with extra arguments, the runtime
        // in the current folder and PATH empty.
        const std::string installed = work + "\\Program Files\\Zentrova";
        makeFolder(work + "\\Program Files");
        copyTo("zentrova-launcher.exe", installed);
        const std::string here = work + "\\current";
        copyTo("java.exe", here);
        const std::string log = work + "\\blanks.log";
        const std::string launcher = installed + "\\zentrova-launcher.exe";
        const Run run = runLauncher(launcher, "\"" + launcher + "\" extra \"more args\"", here, {{"PATH", ""}, {"FAKE_RUNTIME_LOG", log}});
        expectRun("a path with blanks", run, 0, BANNER + commandFor(launcher) + REPORT);
        const std::string seen = logWith(log, 2);
        check(seen == "[java.exe][-version]\n[java.exe][-Xms128m][-Xmx1024m][-jar][" + launcher + "]\n",
              "a path with blanks reaches the runtime as one argument, the extra arguments dropped", shown(seen));
    }
    {
        // Started by its bare name from its own folder: the name goes on unchanged.
        const std::string folder = work + "\\bare";
        copyTo("zentrova-launcher.exe", folder);
        copyTo("java.exe", folder);
        const std::string log = work + "\\bare.log";
        const Run run = runLauncher(folder + "\\zentrova-launcher.exe", "zentrova-launcher.exe", folder, {{"FAKE_RUNTIME_LOG", log}});
        expectRun("a bare name", run, 0, BANNER + commandFor("zentrova-launcher.exe") + REPORT);
        const std::string seen = logWith(log, 2);
        check(seen.find("[-jar][zentrova-launcher.exe]\n") != std::string::npos, "a bare name is passed unchanged", shown(seen));
    }
    {
        // The probe ends with a positive status: the two error lines, 101, nothing started.
        const std::string folder = work + "\\failing";
        copyTo("zentrova-launcher.exe", folder);
        copyTo("java.exe", folder);
        const std::string log = work + "\\failing.log";
        const Run run = runLauncher(folder + "\\zentrova-launcher.exe", "zentrova-launcher.exe", folder,
                                    {{"FAKE_RUNTIME_LOG", log}, {"FAKE_RUNTIME_STATUS", "3"}});
        expectRun("a failing probe", run, 101, BANNER + commandFor("zentrova-launcher.exe") + REPORT + ERRORS);
        ::Sleep(500);
        check(readFile(log) == "[java.exe][-version]\n", "a failing probe starts nothing", shown(readFile(log)));
    }
    {
        // A negative status counts as success.
        const std::string folder = work + "\\negative";
        copyTo("zentrova-launcher.exe", folder);
        copyTo("java.exe", folder);
        const std::string log = work + "\\negative.log";
        const Run run = runLauncher(folder + "\\zentrova-launcher.exe", "zentrova-launcher.exe", folder,
                                    {{"FAKE_RUNTIME_LOG", log}, {"FAKE_RUNTIME_STATUS", "-2"}});
        expectRun("a negative probe status", run, 0, BANNER + commandFor("zentrova-launcher.exe") + REPORT);
        check(logWith(log, 2).find("[-jar]") != std::string::npos, "a negative probe status starts the organizer", shown(readFile(log)));
    }
    {
        // No runtime in the current folder or on PATH.
        const std::string folder = work + "\\none";
        copyTo("zentrova-launcher.exe", folder);
        const Run run = runLauncher(folder + "\\zentrova-launcher.exe", "zentrova-launcher.exe", folder, {{"PATH", work + "\\nowhere"}});
        expectRun("no runtime", run, 101, BANNER + commandFor("zentrova-launcher.exe") + ERRORS);
    }
    {
        // The runtime found through PATH, its entry in double quotes and without a trailing separator.
        const std::string folder = work + "\\viapath";
        copyTo("zentrova-launcher.exe", folder);
        const std::string runtime = work + "\\runtime dir";
        copyTo("java.exe", runtime);
        const std::string log = work + "\\viapath.log";
        const Run run = runLauncher(folder + "\\zentrova-launcher.exe", "zentrova-launcher.exe", folder,
                                    {{"PATH", work + "\\nowhere;\"" + runtime + "\""}, {"FAKE_RUNTIME_LOG", log}});
        expectRun("a quoted PATH entry", run, 0, BANNER + commandFor("zentrova-launcher.exe") + REPORT);
        check(logWith(log, 2).find("[-jar]") != std::string::npos, "the runtime on PATH is started", shown(readFile(log)));
    }
    std::printf("%d failed\n", failures);
    return failures;
}
