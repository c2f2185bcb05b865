// A spider-services child process, for the tests and the benchmark that run
// the server beside them: started on a port (0: a free one the system picks),
// known up by its "listening on" line, stopped with SIGTERM.
#pragma once

#include <sys/types.h>

#include <string>

namespace services_server {

struct ServicesProcessOptions {
    std::string program;  // the spider-services executable
    int port = 0;
    std::string data, content, keyFile;
    int cpu = -1;  // pins the server to this core when not negative
};

class ServicesProcess {
public:
    ServicesProcess() = default;
    ~ServicesProcess() { Stop(); }
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    // False when it did not come up listening on loopback (it is stopped then).
    bool Start(const ServicesProcessOptions& options);
    // SIGTERM and wait; the exit status, 128 + the signal when one ended it,
    // -1 when it was not running.
    int Stop();
    int Port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace services_server
