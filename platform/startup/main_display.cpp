// olvenar: the saver on the real display.
#include <cstdio>
#include <cstdlib>

int main() {
    std::fprintf(stderr, "olvenar: no display backend in this build\n");
    return 1;
}
