/*
 * Runs a child process and collects its output and exit code. The environment is merged before the
 * fork; the parent then drains both pipes and only afterwards waits, because a child blocked on a
 * full pipe would never exit.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

// Reads until end of file, which comes only once all write ends are closed, so the parent must
// close its own copies first. Takes ownership of fd.
std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         const std::string& workingDirectory) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& extra : extraEnvironment) {
            std::string name = extra.substr(0, extra.find('='));
            // The "=" is part of the match: "PATH=/x" drops an inherited "PATH=/bin" but keeps
            // "PATHS=1".
            if (text.compare(0, name.size() + 1, name + "=") == 0)
                replaced = true;
        }
        if (!replaced)
            environment.push_back(text);
    }
    // A bare name has already dropped its inherited entry above and adds nothing here.
    for (const std::string& extra : extraEnvironment) {
        if (extra.find('=') != std::string::npos)
            environment.push_back(extra);
    }

    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    // Error output is small; read it after stdout, which may be large.
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // The directory changes before execve, so a relative argv[0] is resolved against
        // workingDirectory.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        // execve finds the end of each array by its null pointer.
        args.push_back(nullptr);
        std::vector<char*> env;
        for (const std::string& entry : environment)
            env.push_back(const_cast<char*>(entry.c_str()));
        env.push_back(nullptr);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ProgramResult result;
    result.out = Drain(outPipe[0]);
    result.err = Drain(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137, as in a shell; 127 can also mean that chdir or execve
    // failed.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace testing_support
