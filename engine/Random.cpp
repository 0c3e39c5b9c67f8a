#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
}

Random::Random() {
    std::random_device device;
    std::uint64_t seed = (std::uint64_t{device()} << 32) | device();
    std::uint64_t stream = (std::uint64_t{device()} << 32) | device();
    Seed(seed, stream);
}

Random::Random(std::uint64_t seed, std::uint64_t stream) { Seed(seed, stream); }

void Random::Seed(std::uint64_t seed, std::uint64_t stream) {
    m_state = 0;
    m_increment = (stream << 1) | 1u;
    NextU32();
    m_state += seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = m_state;
    m_state = old * kMultiplier + m_increment;
    auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

std::uint32_t Random::Below(std::uint32_t bound) {
    std::uint64_t product = std::uint64_t{NextU32()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        // Outputs whose low half falls under 2^32 mod bound would make some results
        // more likely than others; drawing again removes them.
        std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{NextU32()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    // The span of two ints always fits 32 unsigned bits; the sums stay in int range.
    if (min < maxExclusive) {
        auto span = static_cast<std::uint32_t>(std::int64_t{maxExclusive} - min);
        return static_cast<int>(std::int64_t{min} + Below(span));
    }
    auto span = static_cast<std::uint32_t>(std::int64_t{min} - maxExclusive);
    return static_cast<int>(std::int64_t{min} - Below(span));
}

float Random::Range(float min, float max) {
    // In double the end points come out exact; the clamp guards the last rounding.
    double t = Value();
    double value = double{min} + (double{max} - double{min}) * t;
    auto result = static_cast<float>(value);
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value() {
    constexpr float kSteps = 16777215.0f;  // 2^24 - 1: every step is an exact float
    return static_cast<float>(NextU32() >> 8) / kSteps;
}

}  // namespace engine
