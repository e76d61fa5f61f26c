/*
 * Runs a program through CreateProcessW and collects its exit code, output and duration. The Child
 * constructor prepares the command line, environment and pipes, starts the process, then hands
 * each remaining pipe end to a thread that closes it when done. Those threads fill the texts in
 * State, so Wait joins them before it takes the texts. If the start fails there is neither process
 * nor thread, and Wait returns the stored code and message. A started child is waited for once;
 * the destructor terminates one that was not.
 */
#include "tests/support/windows/ChildProcess.h"

#include "tests/support/windows/Files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// System texts end in a line break, which is cut so that the message fits inside a sentence. A
// code without a text gives "error " and its number.
std::string SystemMessage(DWORD error) {
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores the address of its own buffer in text,
    // hence the cast and LocalFree. On failure text stays null, which LocalFree accepts.
    DWORD size = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = size != 0 ? std::string(text, size) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// "Path=C:\bin" gives "Path" and "=C:=C:\dir" gives "=C:". A bare name comes back whole, because
// substr takes npos as the rest.
std::wstring NameOf(const std::wstring& entry) {
    // "=C:=C:\dir" entries, the current directories of drives, start with "=".
    std::size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals);
}

// TRUE ignores case, as Windows does for these names, so an extra "PATH=x" replaces an inherited
// "Path=y". The comparison is ordinal and doesn't depend on the locale.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The calling process's environment with the extra entries, sorted by name
// as a block handed to CreateProcess should be.
std::wstring EnvironmentBlock(const std::vector<std::string>& extra) {
    std::vector<std::wstring> wideExtra;
    for (const std::string& e : extra)
        wideExtra.push_back(Wide(e));
    std::vector<std::wstring> entries;
    wchar_t* block = ::GetEnvironmentStringsW();
    // The block is a run of NUL-terminated strings closed by an empty one; the + 1 steps over each
    // NUL.
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        std::wstring text = entry;
        bool replaced = std::any_of(wideExtra.begin(), wideExtra.end(), [&](const auto& e) {
            return SameName(NameOf(text), NameOf(e));
        });
        if (!replaced)
            entries.push_back(text);
    }
    if (block != nullptr)
        ::FreeEnvironmentStringsW(block);
    for (const std::wstring& e : wideExtra) {
        // A bare name only removes, which the loop above has done.
        if (e.find(L'=') != std::wstring::npos)
            entries.push_back(e);
    }
    // Uses the same case-blind order as SameName; entries with equal names keep their relative
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const std::wstring x = NameOf(a);
        const std::wstring y = NameOf(b);
        return ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                      static_cast<int>(y.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring result;
    for (const std::wstring& entry : entries) {
        result += entry;
        result += L'\0';
    }
    // The extra NUL closes the block: "A=1" and "B=2" become "A=1\0B=2\0\0".
    result += L'\0';
    return result;
}

// Owns one handle, with null for none. CreateFileW's INVALID_HANDLE_VALUE is turned into null, so
// one test covers both. Writing to value directly closes nothing: it is for filling an empty
// Handle or for giving the handle away.
struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void Reset() {
        if (value != nullptr)
            ::CloseHandle(value);
        value = nullptr;
    }
};

// An inheritable copy, closed as soon as the child has it.
HANDLE Inheritable(HANDLE handle) {
    // The pipe ends and the input file are opened without inheritance, so only copies made here
    // can reach a child. DUPLICATE_SAME_ACCESS makes the access argument 0 irrelevant.
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS))
        throw std::runtime_error("DuplicateHandle failed: " + SystemMessage(::GetLastError()));
    return copy;
}

// Children are made one at a time: between making the inheritable copies and
// closing them again no other child may be made, or it would inherit them and
// keep the pipes of this one open.
std::mutex& Creating() {
    static std::mutex creating;
    return creating;
}

void ReadAll(HANDLE pipe, std::string& text) {
    char buffer[65536];
    DWORD got = 0;
    // Once the last writing end has closed and the pipe is empty, ReadFile fails; that is the
    // normal way out.
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
}

// The command line that gives a program these arguments, quoted as the C
// runtime and CommandLineToArgvW split it again.
std::wstring CommandLine(const std::vector<std::wstring>& argv) {
    std::wstring line;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::wstring& arg = argv[i];
        if (i > 0)
            line += L' ';
        // The program's name is taken up to its closing quote without escapes;
        // a path holds no quote.
        if (i == 0) {
            line += L'"' + arg + L'"';
            continue;
        }
        // Nothing here could split or be taken for an escape. An empty argument does need quotes,
        // or it would disappear from the line.
        if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
            line += arg;
            continue;
        }
        line += L'"';
        for (std::size_t at = 0;; ++at) {
            std::size_t backslashes = 0;
            while (at < arg.size() && arg[at] == L'\\') {
                ++backslashes;
                ++at;
            }
            if (at == arg.size()) {
                // Doubled, so that the closing quote stays one.
                line.append(2 * backslashes, L'\\');
                break;
            }
            if (arg[at] == L'"') {
                // Two for each backslash and one for the quote: \" inside an argument has one
                // backslash, so 2 * 1 + 1 = 3 are written before the quote.
                line.append(2 * backslashes + 1, L'\\');
                line += L'"';
            } else {
                line.append(backslashes, L'\\');
                line += arg[at];
            }
        }
        line += L'"';
    }
    return line;
}

}  // namespace

// Lives on the heap because the reader threads keep its address. Until Join returns, out and err
// belong to those threads.
struct Child::State {
    Handle process;
    std::uint32_t id = 0;
    std::uint64_t created = 0;
    std::chrono::steady_clock::time_point start;
    std::string out;
    std::string err;
    std::thread outReader;
    std::thread errReader;
    std::thread inWriter;
    bool waited = false;
    // Used by Wait only when process holds no handle.
    int failedExitCode = -1;

    // joinable is false for a thread that was not started or is already joined, so Wait and the
    // destructor can both call this. The process must have ended first: the readers run until the
    // writing ends of their pipes close.
    void Join() {
        if (inWriter.joinable())
            inWriter.join();
        if (outReader.joinable())
            outReader.join();
        if (errReader.joinable())
            errReader.join();
    }
};

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
             const std::string& workingDirectory, StandardOutput output, const StandardInput& input)
    : m_state(std::make_unique<State>()) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    std::vector<std::wstring> wideArgv;
    for (const std::string& arg : argv)
        wideArgv.push_back(Wide(arg));
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring line = CommandLine(wideArgv);
    std::wstring environment = EnvironmentBlock(extraEnvironment);
    std::wstring directory = Wide(workingDirectory);

    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, nullptr, 0) ||
        !::CreatePipe(&errRead, &errWrite, nullptr, 0))
        throw std::runtime_error("CreatePipe failed: " + SystemMessage(::GetLastError()));
    Handle outReadEnd(outRead);
    Handle outWriteEnd(outWrite);
    Handle errReadEnd(errRead);
    Handle errWriteEnd(errWrite);
    // For Gone the reading end closes before the program starts, so even its first write fails.
    // For None the pipe isn't handed over at all.
    if (output != StandardOutput::Captured)
        outReadEnd.Reset();
    // The child's end of its standard input, and a pipe's other end.
    Handle inChild;
    // Both stay null for Kind::None, and the child then gets a null standard input.
    Handle inWriteEnd;
    if (input.kind == StandardInput::Kind::Pipe) {
        HANDLE inRead = nullptr;
        HANDLE inWrite = nullptr;
        if (!::CreatePipe(&inRead, &inWrite, nullptr, 0))
            throw std::runtime_error("CreatePipe failed: " + SystemMessage(::GetLastError()));
        inChild.value = inRead;
        inWriteEnd.value = inWrite;
    } else if (input.kind != StandardInput::Kind::None) {
        const std::wstring path =
            input.kind == StandardInput::Kind::File ? Wide(input.text) : L"NUL";
        HANDLE opened =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + input.text + ": " +
                                     SystemMessage(::GetLastError()));
        inChild.value = opened;
    }

    // Taken before the process is made, so the start itself, and any wait for the lock, counts
    // towards the limit.
    m_state->start = std::chrono::steady_clock::now();
    PROCESS_INFORMATION info{};
    // Saved inside the block below, because closing the copies could change GetLastError.
    DWORD startError = ERROR_SUCCESS;
    {
        // Locals are destroyed in reverse order, so the three copies close before the mutex is
        // released, also when Inheritable throws.
        std::lock_guard<std::mutex> lock(Creating());
        Handle in(inChild.value == nullptr ? nullptr : Inheritable(inChild.value));
        Handle out(output == StandardOutput::None ? nullptr : Inheritable(outWriteEnd.value));
        Handle err(Inheritable(errWriteEnd.value));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.value;
        startup.hStdOutput = out.value;
        startup.hStdError = err.value;
        // Without a console, as a child whose streams are files has no
        // terminal elsewhere: nothing puts the console's handles in the place
        // of a missing one, and no window opens.
        if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment.data(),
                              directory.empty() ? nullptr : directory.c_str(), &startup, &info))
            startError = ::GetLastError();
    }
    // Only the child writes to the pipes now: they end when it does.
    outWriteEnd.Reset();
    // An open writing end here would keep ReadAll waiting after the child has gone.
    errWriteEnd.Reset();
    // With the reading end of a piped stdin closed here, WriteFile fails once the child has gone;
    // otherwise the writer could block on a full pipe.
    inChild.Reset();
    if (startError != ERROR_SUCCESS) {
        // A failed start is reported as a result, not thrown. Returning here leaves process null
        // and starts no thread.
        m_state->failedExitCode = 127;
        m_state->err = "cannot start " + argv.front() + ": " + SystemMessage(startError) + "\n";
        return;
    }
    ::CloseHandle(info.hThread);
    m_state->process.value = info.hProcess;
    m_state->id = info.dwProcessId;
    // GetProcessTimes wants all four, though only creation is used. If it fails, created stays 0.
    FILETIME creation{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    if (::GetProcessTimes(info.hProcess, &creation, &exit, &kernel, &user))
        m_state->created =
            (static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
    // Ownership moves to the threads: with value set to null, the Handle destructors leave the
    // pipes open.
    HANDLE outPipe = outReadEnd.value;
    HANDLE errPipe = errReadEnd.value;
    outReadEnd.value = nullptr;
    errReadEnd.value = nullptr;
    State* state = m_state.get();
    if (inWriteEnd.value != nullptr) {
        // Ends when all is written or the child has gone.
        HANDLE inPipe = inWriteEnd.value;
        inWriteEnd.value = nullptr;
        // The text is copied into the thread because input may be a temporary, such as the default
        // argument, that dies before the writing ends. Closing the pipe afterwards gives the child
        // its end of input.
        state->inWriter = std::thread([inPipe, text = input.text] {
            std::size_t done = 0;
            DWORD wrote = 0;
            while (done < text.size() &&
                   ::WriteFile(inPipe, text.data() + done, static_cast<DWORD>(text.size() - done),
                               &wrote, nullptr))
                done += wrote;
            ::CloseHandle(inPipe);
        });
    }
    // Null for Gone and None, so out stays empty.
    if (outPipe != nullptr) {
        state->outReader = std::thread([state, outPipe] {
            ReadAll(outPipe, state->out);
            ::CloseHandle(outPipe);
        });
    }
    state->errReader = std::thread([state, errPipe] {
        ReadAll(errPipe, state->err);
        ::CloseHandle(errPipe);
    });
}

// Terminating comes before Join, since the threads wait on pipes that the running child holds
// open.
Child::~Child() {
    if (m_state->process.value != nullptr && !m_state->waited) {
        ::TerminateProcess(m_state->process.value, 1);
        ::WaitForSingleObject(m_state->process.value, INFINITE);
    }
    m_state->Join();
}

std::uint32_t Child::Id() const {
    return m_state->id;
}

std::uint64_t Child::Created() const {
    return m_state->created;
}

ChildResult Child::Wait(std::chrono::milliseconds limit) {
    ChildResult result;
    State& state = *m_state;
    // The child was not started, so there is nothing to wait for, and this branch may be taken
    // repeatedly.
    if (state.process.value == nullptr) {
        result.exitCode = state.failedExitCode;
        result.err = state.err;
        return result;
    }
    if (state.waited)
        throw std::logic_error("a child is waited for once");
    // Counted from the start, not from this call: a limit of 5 s with Wait called 2 s after the
    // start leaves 3000 ms. A deadline already past gives 0, which only tests whether the process
    // has ended.
    const auto deadline = state.start + limit;
    const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const DWORD wait =
        static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    if (::WaitForSingleObject(state.process.value, wait) != WAIT_OBJECT_0) {
        result.timedOut = true;
        ::TerminateProcess(state.process.value, 1);
        ::WaitForSingleObject(state.process.value, INFINITE);
    }
    state.waited = true;
    DWORD code = 0;
    ::GetExitCodeProcess(state.process.value, &code);
    // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
    result.exitCode = static_cast<int>(code);
    // The texts are complete only after the readers end, and the seconds below include that time.
    state.Join();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - state.start).count();
    result.out = std::move(state.out);
    result.err = std::move(state.err);
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, std::chrono::milliseconds limit,
                     StandardOutput output, const StandardInput& input) {
    Child child(argv, extraEnvironment, workingDirectory, output, input);
    return child.Wait(limit);
}

}  // namespace testing_support
