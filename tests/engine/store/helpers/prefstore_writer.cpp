// Child process for the kill test: flushes forever and reports each counter
// only after its flush succeeded, so the parent knows what must survive.
//   prefstore_writer PATH
#include <cstdio>
#include <string>

#include "engine/store/PrefStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    engine::PrefStore store(argv[1]);
    // Resume after whatever the last round left, so every round adds keys.
    for (int i = store.GetInt("counter", 0) + 1;; ++i) {
        store.SetInt("counter", i);
        // Varying sizes make some flushes touch several pages.
        store.SetString("text_" + std::to_string(i), "text " + std::to_string(i) + " " + std::string(i % 500, 'x'));
        if (!store.Flush()) continue;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}
