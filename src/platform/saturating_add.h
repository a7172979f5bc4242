#pragma once
// Sums of stored numbers (coins, levels, scores): a stored int may hold anything a file
// or a script put there, so its sums stop at the ends of int's range instead of wrapping.

#include <limits>

// a + b, or the nearest end of int's range when the sum lies beyond it.
constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
