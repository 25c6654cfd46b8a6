// Cold start of the program against the stand-in server on loopback:
// - the process started in batch mode until the server sees its post-login start-up
//   request (logged in), with the process's peak memory;
// - the process started until it printed its help and ended (the bare process cost);
// - in this process, the GUI brought up until its first painted frame (needs DISPLAY).
#include "StandinServer.h"
#include "StartupHandlers.h"

#include "main.h"
#include "main_window.h"

#include "core/AppVersion.h"
#include "core/Timeouts.h"
#include "gui/gui_system.h"
#include "net/ServerConnection.h"

#include <benchmark/benchmark.h>

#include <FL/Fl.H>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string programPath()
{
    return std::string(VELT_BENCH_BINARY_DIR) + "/src/thinclient/velt-client";
}

pid_t spawnClient(const std::vector<std::string>& args, const std::string& home)
{
    std::vector<std::string> all = {programPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back("HOME=" + home);
    env.push_back("VELT_PASSWORD=demo");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

std::string tempHome()
{
    char pattern[] = "/tmp/velt-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

void BM_BatchLogin(benchmark::State& state)
{
    standin::Options o;
    o.usersFile = std::string(VELT_STANDIN_SOLUTION_DIR) + "/users.ini";
    standin::Server server(o);
    standin::registerStartupHandlers(server);
    server.start(0);
    const std::string home = tempHome();
    const std::vector<std::string> args = {"--batch", "-s127.0.0.1:" + std::to_string(server.port()), "-ndemo",
                                           "-udemo"};
    long peak = 0;
    size_t seen = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = spawnClient(args, home);
        if (pid <= 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        bool loggedIn = false;
        while (!loggedIn && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            const std::vector<standin::Request> requests = server.requests();
            for (size_t i = seen; i < requests.size(); ++i)
                loggedIn = loggedIn || requests[i].code == 116;
            if (!loggedIn)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto end = std::chrono::steady_clock::now();
        seen = server.requests().size();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Let the start-up finish before measuring the peak.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peak = std::max(peak, peakKilobytes(pid));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!loggedIn) {
            state.SkipWithError("no login");
            return;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_BatchLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcessHelp(benchmark::State& state)
{
    const std::string home = tempHome();
    for (auto _ : state) {
        pid_t pid = spawnClient({"-?"}, home);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_ProcessHelp)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstFrame(benchmark::State& state)
{
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY");
        return;
    }
    exeFolder = adt::LongString((std::string(VELT_BENCH_BINARY_DIR) + "/src/thinclient").c_str());
    core::app_version.parse("6.1.1r1");
    installStartupHooks();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mainWindowStartup = MainWindowStartup();
        mainWindowStartup.w = 1024;
        mainWindowStartup.h = 720;
        if (!InitGuiSystem("VELT Client", exeFolder.c_str())) {
            state.SkipWithError("no GUI");
            return;
        }
        mainWindow = new ClientMainWindow();
        bool painted = false;
        while (!painted && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            main_loop();
            painted = clientMainWindow()->painted;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        mainWindow.free();
        CloseGuiSystem();
    }
    core::setTimeoutDriver(nullptr);
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
