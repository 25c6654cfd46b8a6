#pragma once
// An X server of the test's own: Xvfb on a display number it picks itself, so tests
// that watch the root window or own selections do not share them with tests running
// beside them on the common display. Xvfb missing: ok() is false and the test skips.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velt::test {

// DISPLAY points at the private server while the object lives.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        const char* old = std::getenv("DISPLAY");
        if (old)
            _oldDisplay = old;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "320x240x24", "-nolisten", "tcp", nullptr};
        int rc = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            _pid = -1;
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            int ready = poll(&p, 1, 200);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return;
        _display = ":" + number;
        setenv("DISPLAY", _display.c_str(), 1);
    }
    ~PrivateDisplay()
    {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        if (_oldDisplay)
            setenv("DISPLAY", _oldDisplay->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    bool ok() const { return !_display.empty(); }

private:
    pid_t _pid = -1;
    std::string _display;
    std::optional<std::string> _oldDisplay;
};

} // namespace velt::test
