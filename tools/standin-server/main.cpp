// velt-standin-server: the stand-in application server on 127.0.0.1, serving the
// solution folder's users until it is interrupted.

#include "StandinServer.h"
#include "StartupHandlers.h"

#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: velt-standin-server [options]\n"
                 "  --port N              listen on N (default 5001; 0 picks a free port)\n"
                 "  --solution DIR        solution folder (default: the one beside the sources)\n"
                 "  --log FILE            log every element there ('-': standard error)\n"
                 "  --prelude-version N   announce protocol version N\n"
                 "  --salts md5|sha256    salt family for every user\n"
                 "  --redirect-port N     send every login to port N\n"
                 "  --redirect-address A  send every login to A (host[:port][/agent])\n"
                 "  --drop N              drop the next N connections after their prelude (-1: all)\n"
                 "  --login-error TEXT    end every login with this error\n"
                 "  --test-controls       serve the requests that make the server misbehave on\n"
                 "                        purpose (tests only)\n"
                 "  --idle-timeout S      let a logged-in client go after S seconds of silence\n"
                 "                        (default 1200)\n"
                 "  --print-port          print the port on standard output once listening\n");
}

} // namespace

int main(int argc, char** argv)
{
    standin::Options options;
    std::string solution = VELT_STANDIN_SOLUTION_DIR;
    uint16_t port = 5001;
    bool printPort = false;
    for (int i = 1; i < argc; ++i) try {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port")
            port = static_cast<uint16_t>(std::stoul(value()));
        else if (a == "--solution")
            solution = value();
        else if (a == "--log")
            options.logFile = value();
        else if (a == "--prelude-version")
            options.preludeVersion = static_cast<uint32_t>(std::stoul(value()));
        else if (a == "--salts")
            options.salts = value();
        else if (a == "--redirect-port")
            options.redirectPort = static_cast<uint16_t>(std::stoul(value()));
        else if (a == "--redirect-address")
            options.redirectAddress = value();
        else if (a == "--drop")
            options.dropConnections = std::stoi(value());
        else if (a == "--login-error")
            options.loginError = value();
        else if (a == "--test-controls")
            options.testControls = true;
        else if (a == "--idle-timeout") {
            unsigned long seconds = std::stoul(value());
            if (seconds == 0 || seconds > 7 * 24 * 3600) {
                std::fprintf(stderr, "velt-standin-server: --idle-timeout takes 1 to 604800 seconds\n");
                return 2;
            }
            options.idleTimeoutMs = static_cast<int>(seconds * 1000);
        } else if (a == "--print-port")
            printPort = true;
        else {
            usage();
            return a == "--help" ? 0 : 2;
        }
    } catch (const std::logic_error&) { // a number that does not read
        std::fprintf(stderr, "velt-standin-server: bad value for %s\n", argv[i - 1]);
        return 2;
    }
    options.usersFile = solution + "/users.ini";
    // The stop signals are taken by sigwait below: blocked here, before any thread
    // exists, they never land on a server thread where nobody looks at them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        standin::Server server(options);
        standin::registerStartupHandlers(server);
        uint16_t actual = server.start(port);
        if (printPort) {
            std::printf("%u\n", actual);
            std::fflush(stdout);
        }
        std::fprintf(stderr, "velt-standin-server: listening on 127.0.0.1:%u\n", actual);
        int signal = 0;
        while (sigwait(&stopSignals, &signal) != 0) {
        }
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velt-standin-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
