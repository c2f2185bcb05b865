// spider-services: the studio's services server for the game.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <unistd.h>
#include <string>
#include <thread>

#include "tools/services/ServicesServer.h"

namespace {

const char* const kUsage =
    "usage: spider-services --data DIR --content DIR [--key-file FILE] [--port N] [--bind ADDR]\n"
    "  --data DIR       folder of the server's database (services.sqlite), made if missing\n"
    "  --content DIR    folder served: config.json, campaigns.json, ads.json and their pictures\n"
    "  --key-file FILE  file whose first line is the game's key; writes must carry it in X-Game-Key\n"
    "                   (without it every write is refused)\n"
    "  --port N         port to listen on (default 0: a free port; the first output line names it)\n"
    "  --bind ADDR      address to listen on (default 127.0.0.1)\n";

// Prints the error, if there is one, then the usage text. Answers 2 so that main() can return the
// call directly as its exit code.
int Usage(const char* error) {
    if (error) std::fprintf(stderr, "spider-services: %s\n", error);
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    services_server::ServerOptions options;
    std::string keyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the option's value, so the loop does not read it as an option. Answers
        // null when the option is the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fprintf(stderr, "%s", kUsage);
            return 0;
        }
        if (a != "--data" && a != "--content" && a != "--key-file" && a != "--port" && a != "--bind")
            return Usage(("unknown option " + a).c_str());
        if (!(v = value())) return Usage((a + " needs a value").c_str());
        if (a == "--data") options.dataDir = v;
        else if (a == "--content") options.contentDir = v;
        else if (a == "--key-file") keyFile = v;
        else if (a == "--bind") options.bind = v;
        else {
            // The extra %c catches trailing characters: "80" converts one item and passes, "80x"
            // converts two and "abc" none, so both are refused.
            char rest = 0;
            int port = -1;
            if (std::sscanf(v, "%d%c", &port, &rest) != 1 || port < 0 || port > 65535)
                return Usage("--port needs a number from 0 to 65535");
            options.port = port;
        }
    }
    if (options.dataDir.empty() || options.contentDir.empty()) return Usage("--data and --content are needed");
    if (!keyFile.empty()) {
        std::ifstream in(keyFile);
        // Only the first line counts. Trailing spaces and the '\r' of a Windows line ending are
        // cut, as they would otherwise become part of the key.
        std::getline(in, options.key);
        while (!options.key.empty() && (options.key.back() == '\r' || options.key.back() == ' ')) options.key.pop_back();
        // A file that is missing or has no bytes makes getline fail and lands here; a blank first
        // line reads well and gets the next message.
        if (!in && options.key.empty()) return Usage(("cannot read the key file " + keyFile).c_str());
        if (options.key.empty()) return Usage(("the key file " + keyFile + " is empty").c_str());
    } else {
        std::fprintf(stderr, "spider-services: no --key-file: every write will be refused\n");
    }

    // The signals go to one watcher thread that stops the server; the worker
    // threads never see them.
    sigset_t stopSignals;
    // Must come before any thread is started, because new threads inherit the signal mask of their
    // creator.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    services_server::ServicesServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "spider-services: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s:%d\n", server.BindAddress().c_str(), server.Port());
    // Output to a pipe is buffered, so without the flush a program waiting for the port would not
    // see it yet.
    std::fflush(stdout);

    std::thread watcher([&server, stopSignals] {
        int sig = 0;
        // A signal that came after the mask was set is still pending and is picked up here at
        // once.
        sigwait(&stopSignals, &sig);
        server.Stop();
    });
    server.Run();
    // Run() also ends when the socket fails: wake the watcher to leave.
    kill(getpid(), SIGTERM);
    // The watcher uses server, so it must end before server is destroyed. If a signal had already
    // stopped the server, the extra SIGTERM just stays blocked and pending.
    watcher.join();
    return 0;
}
