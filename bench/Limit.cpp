// The mark that whole morvalen-gen runs are timed against: the least a process
// can do to leave the same files. It maps reference copies (in the page cache)
// and either writes each file with one write, or reads each file back and
// compares it, writing nothing, or only reads each file once.
//
//   morvalen_bench_limit write REFERENCE OUTPUT FILE...
//   morvalen_bench_limit compare REFERENCE OUTPUT FILE...
//   morvalen_bench_limit read REFERENCE OUTPUT FILE...
//
// FILE is a path relative to both directories. "write" creates the missing
// directory of each file (one level, as the generator does). Exit status: 0
// done (compare: every file the same), 1 a file differs, 2 an error.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Mapped {
    const char* data = nullptr;
    size_t size = 0;
};

bool Fail(const std::string& path) {
    std::perror(path.c_str());
    return false;
}

bool Map(const std::string& path, Mapped& mapped) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return Fail(path);
    mapped.size = static_cast<size_t>(st.st_size);
    if (mapped.size > 0) {
        void* data = ::mmap(nullptr, mapped.size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED)
            return Fail(path);
        mapped.data = static_cast<const char*>(data);
    }
    ::close(fd);
    return true;
}

bool WriteOnce(const std::string& path, const Mapped& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT) {
        const std::string directory = path.substr(0, path.rfind('/'));
        if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
            return Fail(directory);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        return Fail(path);
    size_t done = 0;
    while (done < bytes.size) {
        ssize_t written = ::write(fd, bytes.data + done, bytes.size - done);
        if (written <= 0)
            return Fail(path);
        done += static_cast<size_t>(written);
    }
    return ::close(fd) == 0 || Fail(path);
}

// Reads the file to its end and, given the bytes it should hold, compares it
// with them: 0 the same (or only read), 1 different, 2 an error.
int ReadAndCompare(const std::string& path, const Mapped* bytes) {
    static char buffer[1 << 20];
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(path);
        return 2;
    }
    size_t at = 0;
    int result = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            Fail(path);
            result = 2;
            break;
        }
        if (got == 0)
            break;
        const size_t n = static_cast<size_t>(got);
        if (bytes != nullptr &&
            (n > bytes->size - at || std::memcmp(buffer, bytes->data + at, n) != 0)) {
            result = 1;
            break;
        }
        at += n;
    }
    ::close(fd);
    return result == 0 && bytes != nullptr && at != bytes->size ? 1 : result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 5 || (mode != "write" && mode != "compare" && mode != "read")) {
        std::fputs("usage: morvalen_bench_limit write|compare|read REFERENCE OUTPUT FILE...\n",
                   stderr);
        return 2;
    }
    const std::string reference = argv[2];
    const std::string output = argv[3];
    int status = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string path = output + "/" + argv[i];
        Mapped bytes;
        if (mode != "read" && !Map(reference + "/" + argv[i], bytes))
            return 2;
        if (mode == "write") {
            if (!WriteOnce(path, bytes))
                return 2;
        } else if (int read = ReadAndCompare(path, mode == "read" ? nullptr : &bytes); read != 0) {
            if (read == 2)
                return 2;
            status = 1;
        }
    }
    return status;
}
