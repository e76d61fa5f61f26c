// Runs a program and writes its peak resident memory (KiB) and exit status to
// a file. A small process of its own, because a child's peak counts the
// memory of the process that started it until it replaced itself.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: morvalen_bench_peak RESULT-FILE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
        return 2;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr)
        return 2;
    std::fprintf(out, "%ld %d\n", usage.ru_maxrss,
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return std::fclose(out) == 0 ? 0 : 2;
}
