#pragma once
// A seedable generator whose sequence is fixed by this code alone (PCG32, XSH RR
// 64/32), so a seed replays the same draws on every compiler and library version.
// The standard distributions are avoided on purpose: their output is not specified.
#include <cstdint>

namespace engine {

class Random {
public:
    // The stream of the reference demo, so Random(42) reproduces its published output.
    static constexpr std::uint64_t kDefaultStream = 54;

    // Seeded from the operating system's entropy: a different sequence every run.
    Random();
    explicit Random(std::uint64_t seed, std::uint64_t stream = kDefaultStream);

    // Same seed and stream, same sequence (the reference pcg32 seeding).
    void Seed(std::uint64_t seed, std::uint64_t stream = kDefaultStream);

    std::uint32_t NextU32();

    // Uniform in [min, maxExclusive), without bias for any span. Equal bounds give
    // min. Reversed bounds mirror the range: a value in (maxExclusive, min].
    int Range(int min, int maxExclusive);

    // Uniform in [min, max] with both ends reachable; reversed bounds work the same.
    float Range(float min, float max);

    // Uniform in [0, 1] with both ends reachable, in steps of 1 / (2^24 - 1).
    float Value();

private:
    // Uniform in [0, bound) for bound > 0 (Lemire's multiply with rejection).
    std::uint32_t Below(std::uint32_t bound);

    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 1;
};

}  // namespace engine
