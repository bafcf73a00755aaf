// Command line entry point; the full set of modes arrives with the app layer.
#include <cstdio>

int main(int, char**) {
    std::puts("sortline: nothing to run yet");
    return 0;
}
