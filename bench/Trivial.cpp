// Start-up baseline for the command-line generator: a C++ program, linked
// with the C++ library like the generator, that prints one line.
#include <iostream>

int main() {
    std::cout << "trivial 1.0\n";
    return 0;
}
