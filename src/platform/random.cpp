/*
 * Every draw advances one shared generator, so what a seed yields depends on the order of all
 * calls after it.
 */
#include "platform/random.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(std::random_device{}());
    return generator;
}
}  // namespace

// Negative seeds wrap: -1 seeds as 4294967295.
void Random::InitState(int seed) { Generator().seed(static_cast<std::mt19937::result_type>(seed)); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Keeps the distribution's bounds in order; an empty range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits over [0, 2^24] so both ends are reachable.
    constexpr unsigned kSteps = 1u << 24;
    unsigned step = std::uniform_int_distribution<unsigned>(0, kSteps)(Generator());
    float t = float(step) / float(kSteps);
    float value = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding in the line above can land just past the upper end.
    return value > maxInclusive ? maxInclusive : value;
}

float Random::value() { return Range(0.f, 1.f); }
