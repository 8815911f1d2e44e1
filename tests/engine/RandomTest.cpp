/*
 * Checks the random source through its static calls. Since all draws share one hidden state, a
 * test seeds it before the draws whose values or spread it judges, which makes every run see the
 * same numbers. Repeatability is tested over a mix of draws, integer and float ranges by counting
 * or averaging many samples, and the remaining kinds by the bounds they must keep.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace vx::test {
namespace {

// A mix of every kind of draw, so that a seed must repeat all of them.
std::vector<float> Draws(uint64_t seed) {
    Random::Seed(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(Random::Range(-100, 100)));
        out.push_back(Random::Range(-1.0f, 1.0f));
        out.push_back(Random::Value());
        const Vec3 p = Random::InsideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
        const Quat q = Random::Rotation();
        out.insert(out.end(), {q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_EQ(Draws(7), Draws(7));
    EXPECT_NE(Draws(42), Draws(43));
}

TEST(RandomTest, IntegerRangeExcludesItsUpperEnd) {
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{-5, -1}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        Random::Seed(99);
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i) ++seen[Random::Range(c.a, c.b)];
        EXPECT_EQ(seen.begin()->first, c.a);
        EXPECT_EQ(seen.rbegin()->first, c.b - 1);
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);  // every value, none outside
        // Half the even share is the floor, loose enough for chance but not for a badly skewed
        // draw: for [0, 3) it is 20000 / 3 / 2 = 3333, against about 6667 expected per value.
        for (const auto& [value, count] : seen) EXPECT_GT(count, 20000 / (c.b - c.a) / 2) << value;
    }
    // Empty or reversed ranges answer a.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 4), 5);
    // The widest range does not overflow.
    Random::Seed(3);
    // INT_MAX - INT_MIN is 4294967295, more than an int can hold, so the width must be worked out
    // in a wider or unsigned type.
    for (int i = 0; i < 1000; ++i) EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, FloatRangeReachesBothEnds) {
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 5}, Case{2, 2.5f}, Case{-1, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
        Random::Seed(2024);
        // Each starts at the opposite end, so the first draw already pulls both in.
        float lo = c.b, hi = c.a;
        double sum = 0;
        const int n = 200000;
        for (int i = 0; i < n; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
        }
        const float width = c.b - c.a;
        // For [-3, 5] the width is 8, so the lowest and highest draws must come within 0.0008 of
        // the ends. An even spread puts about 20 of the 200000 draws in each such band.
        EXPECT_LT(lo - c.a, width * 1e-4f);
        EXPECT_LT(c.b - hi, width * 1e-4f);
        EXPECT_NEAR(sum / n, (c.a + c.b) / 2.0, width * 0.01);
    }
}

TEST(RandomTest, ValuesPointsAndRotationsStayInTheirSets) {
    Random::Seed(5);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(Random::Rotation()), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace vx::test
