// Starting the program where no window can be shown.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/WinApp.h"
#include "tests/support/RunProgram.h"

using testing_support::RunProgram;

namespace {

// Sets an environment variable (or removes it) and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

const char kSocketDirectory[] = "/tmp/.X11-unix";

// Made when the machine has no X server at all (as the system makes it), and
// removed again if it is empty then.
class SocketDirectory {
  public:
    SocketDirectory() : m_made(::mkdir(kSocketDirectory, 01777) == 0) {
        if (m_made)
            ::chmod(kSocketDirectory, 01777);  // past the umask
    }
    ~SocketDirectory() {
        if (m_made)
            ::rmdir(kSocketDirectory);
    }
    SocketDirectory(const SocketDirectory&) = delete;
    SocketDirectory& operator=(const SocketDirectory&) = delete;

  private:
    bool m_made;
};

struct StandIn {
    int display = -1;
    std::string path;
    int fd = -1;
};

// A stream socket bound the way an X server binds its own, at the socket file
// of a display nothing answers at yet, or at the same name in the abstract
// namespace (exactly the name's length long). A name another run takes
// meanwhile fails to bind, and the next display is tried.
StandIn BindStandIn(bool abstract) {
    for (int display = 600; display < 1000; ++display) {
        StandIn standIn{display, std::string(kSocketDirectory) + "/X" + std::to_string(display)};
        {
            ScopedVariable variable("DISPLAY", (":" + std::to_string(display)).c_str());
            if (gui::MissingDisplayReason().empty())
                continue;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, standIn.path.data(), standIn.path.size());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + standIn.path.size());
        standIn.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(standIn.fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
            return standIn;
        ::close(standIn.fd);
    }
    return {};
}

}  // namespace

TEST(Startup, WithoutADisplayTheProgramSaysSoInOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string reason;
    };
    const Case cases[] = {
        {"nothing set", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, "neither DISPLAY nor"},
        {"no X server",
         {"DISPLAY=:987", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
         "no X server answers on DISPLAY :987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunProgram({MORVALEN_PROGRAM}, c.environment);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("morvalen: cannot open a window (", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("use morvalen-gen"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
    }
}

// The probe itself, against a stand-in for the server's socket: an X server
// listens at a file in /tmp/.X11-unix and, on Linux, at the same name in the
// abstract namespace; either one listening is enough, and a socket file that
// a server left behind is no server.
TEST(Startup, AnXServerAnswersAtEitherOfItsSocketsAndALeftOverFileIsNone) {
    struct Case {
        const char* name;
        bool abstract;
        bool listening;
        const char* displayForm;  // %d: the display number
    };
    const Case cases[] = {
        {"listening at the file", false, true, ":%d"},
        {"listening in the abstract namespace", true, true, "unix:%d.0"},
        {"a file nobody listens at", false, false, ":%d"},
    };
    ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
    ScopedVariable noPlatform("QT_QPA_PLATFORM", nullptr);
    SocketDirectory directory;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandIn standIn = BindStandIn(c.abstract);
        ASSERT_GE(standIn.fd, 0) << "no free display number";
        if (c.listening) {
            ASSERT_EQ(::listen(standIn.fd, 1), 0);
        }

        char display[32];
        std::snprintf(display, sizeof display, c.displayForm, standIn.display);
        ScopedVariable variable("DISPLAY", display);
        const std::string reason = gui::MissingDisplayReason();
        ::close(standIn.fd);
        if (!c.abstract)
            ::unlink(standIn.path.c_str());

        const std::string expected =
            c.listening ? "" : std::string("no X server answers on DISPLAY ") + display;
        EXPECT_EQ(reason, expected);
    }
}
