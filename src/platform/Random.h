#pragma once

#include <cstdint>

namespace lp {

// The one source of randomness. Game code takes a RandomSource& so that tests can script the
// draws; the game uses SeededRandom, seeded from --seed or the clock.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Integer in [min, max): includes min, excludes max. Returns min when max <= min.
    virtual int32_t Range(int32_t min, int32_t max) = 0;
    // Real in [min, max]: both ends included.
    virtual float RangeFloat(float min, float max) = 0;
};

// xoshiro128** with splitmix64 seeding and our own range reduction, so that one seed gives the
// same draws with every compiler and standard library.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed);
    void Reseed(uint64_t seed);
    uint32_t NextU32();
    int32_t Range(int32_t min, int32_t max) override;
    float RangeFloat(float min, float max) override;

private:
    uint32_t state[4] = {};
};

}  // namespace lp
