// stress_writer DIR SECTION KEY COUNT [same]: COUNT writes into DIR/control.ini through the
// profile store, as the savers make them. Keys KEY0, KEY1, ... each get their number; with
// "same", the one key KEY gets 0, 1, 2, ... in turn. Exit code 1 when a write failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/profile_store.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: stress_writer DIR SECTION KEY COUNT [same]\n");
        return 2;
    }
    plat::ProfileStore store(argv[1]);
    const bool same = argc > 5 && std::string(argv[5]) == "same";
    const long count = std::atol(argv[4]);
    int failed = 0;
    for (long n = 0; n < count; ++n) {
        const std::string key = same ? argv[3] : argv[3] + std::to_string(n);
        if (const plat::WriteResult r = store.write("control.ini", argv[2], key, std::to_string(n)); !r) {
            std::fprintf(stderr, "stress_writer: %s\n", r.error().reason.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
