// Stands in for the runtime the launcher starts: appends its argument vector, one line per run with every
// argument in brackets, to the file named by FAKE_RUNTIME_LOG, prints a version report for "-version", and
// ends with the status in FAKE_RUNTIME_STATUS (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("FAKE_RUNTIME_LOG")) {
        if (std::FILE* f = std::fopen(log, "ab")) {
            for (int i = 0; i < argc; ++i)
                std::fprintf(f, "[%s]", argv[i]);
            std::fprintf(f, "\n");
            std::fclose(f);
        }
    }
    if (argc > 1 && std::strcmp(argv[1], "-version") == 0) {
        std::printf("fake runtime version 1\n");
        std::fflush(stdout);
    }
    const char* status = std::getenv("FAKE_RUNTIME_STATUS");
    return status ? std::atoi(status) : 0;
}
