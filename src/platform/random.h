#pragma once
// The engine's one random generator. Seedable, so tests are repeatable.

class Random {
public:
    // Seeds the generator.
    static void InitState(int seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A number in [minInclusive, maxInclusive], both ends possible.
    static float Range(float minInclusive, float maxInclusive);
    // A number in [0, 1].
    static float value();
};
