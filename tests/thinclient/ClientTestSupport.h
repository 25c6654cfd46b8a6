#pragma once
// The stand-in server with the demo solution's users and the start-up handlers, and the
// built program run as a child process.

#include "StandinServer.h"
#include "StartupHandlers.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velt::test {

inline std::string solutionDir()
{
    return VELT_STANDIN_SOLUTION_DIR;
}

inline std::unique_ptr<standin::Server> startStandin(std::function<void(standin::Options&)> change = nullptr)
{
    standin::Options o;
    o.usersFile = solutionDir() + "/users.ini";
    if (change)
        change(o);
    auto server = std::make_unique<standin::Server>(o);
    standin::registerStartupHandlers(*server);
    server->start(0);
    return server;
}

// The program, started with the given arguments and extra environment entries.
class ClientProcess {
public:
    ClientProcess(const std::vector<std::string>& args, const std::vector<std::string>& env)
    {
        std::vector<std::string> all = {std::string(VELT_TEST_BINARY_DIR) + "/src/thinclient/velt-client"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
                continue;
            environment.push_back(entry);
        }
        // The child's leak report is not this test's business.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ClientProcess() { stop(); }

    bool started() const { return _pid > 0; }
    // The exit code, or -1 when the program still runs after the wait.
    int wait(int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (_pid > 0) {
            int status = 0;
            pid_t r = waitpid(_pid, &status, WNOHANG);
            if (r == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void stop()
    {
        if (_pid <= 0)
            return;
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
};

} // namespace velt::test
