// The floor of a plain game's start: an iostream hello world built with the
// same flags.
#include <iostream>

int main() {
    std::cout << "Kavrin\n" << std::flush;
    return 0;
}
