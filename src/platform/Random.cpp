/*
 * Spreads a 64-bit seed over four 32-bit state words and steps them for reproducible draws, with
 * Range and RangeFloat both taking their bits from NextU32, so that one sequence serves both and
 * the order of calls decides each result.
 */
#include "platform/Random.h"

namespace lp {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t RotateLeft(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

SeededRandom::SeededRandom(uint64_t seed) {
    Reseed(seed);
}

void SeededRandom::Reseed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    state[0] = static_cast<uint32_t>(a);
    state[1] = static_cast<uint32_t>(a >> 32);
    state[2] = static_cast<uint32_t>(b);
    state[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t SeededRandom::NextU32() {
    // The result is taken from state[1] before the step below changes it.
    const uint32_t result = RotateLeft(state[1] * 5, 7) * 9;
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

int32_t SeededRandom::Range(int32_t min, int32_t max) {
    // An empty range returns without a draw, so it leaves the sequence where it was.
    if (max <= min) {
        return min;
    }
    // Lemire's multiply-and-reject: unbiased and the same on every platform.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    uint64_t product = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        // The wrapped subtraction makes this 2^32 mod span: for span 10 it is 6, so low values 0
        // to 5 are drawn again.
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    // The high word lies in [0, span).
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float SeededRandom::RangeFloat(float min, float max) {
    // 24 random bits over 2^24 - 1 steps, so both ends can come up.
    const double unit = static_cast<double>(NextU32() >> 8) / 16777215.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace lp
