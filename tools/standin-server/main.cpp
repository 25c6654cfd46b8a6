// velt-standin-server: the stand-in application server on 127.0.0.1, serving the
// solution folder's users until it is interrupted.

#include "StandinServer.h"
#include "StartupHandlers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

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
                 "  --print-port          print the port on standard output once listening\n");
}

} // namespace

int main(int argc, char** argv)
{
    standin::Options options;
    std::string solution = VELT_STANDIN_SOLUTION_DIR;
    uint16_t port = 5001;
    bool printPort = false;
    for (int i = 1; i < argc; ++i) {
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
        else if (a == "--print-port")
            printPort = true;
        else {
            usage();
            return a == "--help" ? 0 : 2;
        }
    }
    options.usersFile = solution + "/users.ini";
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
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
        while (!stopRequested)
            pause();
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velt-standin-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
