#include "platform/geometry/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>

namespace platform {
namespace {

TEST(RectTest, AccessorsReadTheStandardisedRectangle) {
    Rect r(10, 20, -4, -6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(Rect(0, 0, 10, 4).midX(), 5);
    EXPECT_EQ(Rect(0, 0, 10, 4).midY(), 2);
}

TEST(RectTest, IntegralFloorsTheOriginAndCeilsTheMaximum) {
    EXPECT_EQ(integral(Rect(0.5, 1.2, 10.2, 3.9)), Rect(0, 1, 11, 5));
    EXPECT_EQ(integral(Rect(-0.5, -1.5, 1, 1)), Rect(-1, -2, 2, 2));
    EXPECT_EQ(integral(Rect(3.2, 0, -1.4, 2)), Rect(1, 0, 3, 2));   // standardised first
    EXPECT_TRUE(integral(Rect::null()).isNull());
}

TEST(RectTest, IntersectionAndUnion) {
    struct Case { Rect a, b; Rect expected; } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, Rect::null()},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, Rect::null()},   // shared edge only
        {{0, 0, 10, 10}, {2, 2, 0, 0}, {2, 2, 0, 0}},      // an empty rectangle inside
        {{0, 0, 10, 10}, Rect::null(), Rect::null()},
    };
    for (const auto& c : cases) {
        Rect got = intersection(c.a, c.b);
        EXPECT_EQ(got, c.expected) << got.origin.x << "," << got.origin.y << " " << got.size.width;
        EXPECT_EQ(intersects(c.a, c.b), !c.expected.isNull());
    }
    EXPECT_EQ(intersection(Rect(0, 0, 10, 10), Rect(20, 0, 5, 5)).size.height, 0);
    EXPECT_EQ(unionRect(Rect(0, 0, 1, 1), Rect(4, 5, 1, 1)), Rect(0, 0, 5, 6));
    EXPECT_EQ(unionRect(Rect::null(), Rect(4, 5, 1, 1)), Rect(4, 5, 1, 1));
}

TEST(RectTest, ContainsIsHalfOpen) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(contains(r, Point{0, 0}));
    EXPECT_TRUE(contains(r, Point{9.99, 9.99}));
    EXPECT_FALSE(contains(r, Point{10, 5}));
    EXPECT_FALSE(contains(r, Point{5, 10}));
    EXPECT_FALSE(contains(Rect::null(), Point{0, 0}));
    EXPECT_TRUE(contains(r, Rect(0, 0, 10, 10)));
    EXPECT_FALSE(contains(r, Rect(1, 1, 10, 1)));
}

TEST(RectTest, InsetAndDivide) {
    EXPECT_EQ(inset(Rect(0, 0, 10, 10), 2, 3), Rect(2, 3, 6, 4));
    EXPECT_TRUE(inset(Rect(0, 0, 10, 10), 6, 0).isNull());
    EXPECT_EQ(inset(Rect(0, 0, 10, 10), EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 6));
    EXPECT_EQ(inset(Rect(0, 0, 10, 10), EdgeInsets{-70, -70, -70, -70}), Rect(-70, -70, 150, 150));

    auto [slice, rest] = divide(Rect(0, 0, 100, 50), 30, Edge::MinX);
    EXPECT_EQ(slice, Rect(0, 0, 30, 50));
    EXPECT_EQ(rest, Rect(30, 0, 70, 50));
    auto [bottom, top] = divide(Rect(0, 0, 100, 50), 80, Edge::MaxY);   // clamped to the height
    EXPECT_EQ(bottom, Rect(0, 0, 100, 50));
    EXPECT_EQ(top, Rect(0, 0, 100, 0));
    auto [right, left] = divide(Rect(0, 0, 100, 50), 10, Edge::MaxX);
    EXPECT_EQ(right, Rect(90, 0, 10, 50));
    EXPECT_EQ(left, Rect(0, 0, 90, 50));
}

TEST(RoundingTest, HalvesGoAwayFromZeroAndFloatStaysFloat) {
    EXPECT_EQ(roundHalfAway(426.875), 427);
    EXPECT_EQ(roundHalfAway(260.625), 261);
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundF(0.5f), 1.0f);
    EXPECT_EQ(floorF(-0.5f), -1.0f);
    static_assert(std::is_same_v<decltype(roundF(1.0f)), float>);
    EXPECT_EQ(ceilF(110.0f / 5.0f), 22.0f);
}

TEST(AffineTransformTest, ComposesInThePlatformsOrder) {
    AffineTransform t = AffineTransform::identity().translated(10, 0).scaled(2, 2);
    // Scaling acts first, then the translation.
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 2}));
    AffineTransform u = AffineTransform::concat(AffineTransform::translation(10, 0), AffineTransform::scale(2, 2));
    EXPECT_EQ(u.apply(Point{1, 1}), (Point{22, 2}));

    auto inv = u.inverted();
    ASSERT_TRUE(inv);
    Point back = inv->apply(Point{22, 2});
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 1);
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());

    Point r = AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0});
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, 1, 1e-12);
    Rect box = AffineTransform::rotation(std::numbers::pi / 2).apply(Rect(0, 0, 2, 1));
    EXPECT_NEAR(box.minX(), -1, 1e-12);
    EXPECT_NEAR(box.width(), 1, 1e-12);
    EXPECT_NEAR(box.height(), 2, 1e-12);
}

}  // namespace
}  // namespace platform
