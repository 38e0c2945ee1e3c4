#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    return lp::RunLetterpath(argc, argv, std::cout, std::cerr);
}
