#pragma once

#include <cstdint>
#include <string>

#include "random/generator.h"

// A scripted game that goes the same way every day, for the benchmarks.

// A second without an event after which the prices stay put, so that a
// company of ten miners lives as long as the script goes on.
inline std::int64_t calm_second() {
    for (std::int64_t s = 0; s < 65536; ++s) {
        kavrin::Generator g;
        g.randomize(s);
        const int roll = g.random(10).value();
        g.random(10);
        const int ore = g.random(3).value();
        g.random(2);
        const int food = g.random(4).value();
        if (roll == 0 && ore == 0 && food == 0) return s;
    }
    return 0;
}

// Keys for the title and the introduction, then each day a sale, ten pieces
// of food, nothing at the menu and a key after the chart. Sales of 9, 9, 8,
// 9 and 8 t pay exactly for the food, so the money never grows far enough
// to wrap.
inline std::string calm_script(int days) {
    static const char* const sales[] = {"9", "9", "8", "9", "8"};
    std::string in = "kk";
    for (int d = 0; d < days; ++d) in += std::string(sales[d % 5]) + "\n10\n0\nk";
    return in;
}
