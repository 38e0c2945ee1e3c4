#include <cstdio>

int main() {
    std::puts("letterpath: not built yet");
    return 0;
}
