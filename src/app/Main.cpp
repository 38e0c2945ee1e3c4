#include <csignal>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    // A file past the size limit must fail its write (EFBIG, handled as a failed save) rather
    // than end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    return lp::RunLetterpath(argc, argv, std::cout, std::cerr);
}
