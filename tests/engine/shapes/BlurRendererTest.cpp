// The blur renderer: the stack blur equals a plain triangle-weighted sum exactly, the recursive blur stays within 1
// of the same recursive filter run in double precision without rounding between the passes; radius limits.
#include "engine/shapes/BlurRenderer.h"

#include "engine/frames/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Pixels are kept as ints in row order, four per pixel; at() indexes with operator[], so x, y and
// c must lie inside the image.
struct CImage {
    int w, h;
    std::vector<int> p; // B, G, R, A per pixel
    int& at(int x, int y, int c) { return p[size_t((y * w + x) * 4 + c)]; }
};

// Reads exactly 4 × width bytes of each row through GetRow, so the frame must be 32-bit; any bytes
// past that in a row are skipped.
CImage Read(const CFrame& frame) {
    CImage image{frame.GetWidth(), frame.GetHeight(), {}};
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < 4 * image.w; ++x)
            image.p.push_back(frame.GetRow(y)[x]);
    return image;
}

// One draw decides whether a byte is zero, about one time in three, and a second draw gives its
// value. Transparent pixels are therefore common, and the same seed always gives the same frame.
void RandomFrame(CFrame& frame, int w, int h, unsigned seed) {
    frame.AllocateAndBuildRows(w, h, 32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x)
            frame.GetRow(y)[x] = uint8_t(random() % 3 == 0 ? 0 : random());
}

// One pass of the triangle kernel along x (transposed when vertical), lines extended with their end pixels.
CImage StackPass(CImage in, int r, bool vertical) {
    CImage out = in;
    const int length = vertical ? in.h : in.w, lines = vertical ? in.w : in.h;
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < length; ++i) {
            // sa sums the weighted alpha, and sc sums weight × alpha × colour, so colour counts in
            // proportion to its alpha. The weights over a window total (r + 1)², for example 1 + 2
            // + 1 = 4 when r = 1.
            uint64_t sa = 0, sc[3] = {0, 0, 0};
            for (int k = -r; k <= r; ++k) {
                // Taps beyond either end repeat the end pixel of the line.
                const int j = std::clamp(i + k, 0, length - 1);
                const int x = vertical ? line : j, y = vertical ? j : line;
                const uint64_t weight = uint64_t(r + 1 - std::abs(k));
                sa += weight * uint64_t(in.at(x, y, 3));
                for (int c = 0; c < 3; ++c)
                    sc[c] += weight * uint64_t(in.at(x, y, 3)) * uint64_t(in.at(x, y, c));
            }
            const int x = vertical ? line : i, y = vertical ? i : line;
            for (int c = 0; c < 3; ++c)
                out.at(x, y, c) = sa ? int(sc[c] / sa) : 0;
            // Alpha is truncated: for r = 1 and alphas 0, 255, 0, the centre gets 255 × 2 / 4 =
            // 127.
            out.at(x, y, 3) = int(sa / uint64_t((r + 1) * (r + 1)));
        }
    return out;
}

TEST(BlurRenderer, StackBlurEqualsTheTriangleSum) {
    for (float radius : {1.0f, 2.6f, 9.0f, 300.0f}) {
        CFrame frame;
        RandomFrame(frame, 23, 17, 9);
        // Radius rounds to nearest and is capped at 254: 2.6 gives 3 and 300 gives 254.
        const int r = radius >= 254 ? 254 : int(radius + 0.5f);
        // The vertical pass reads the truncated result of the horizontal pass, as the renderer
        // must for an exact match.
        const CImage expected = StackPass(StackPass(Read(frame), r, false), r, true);
        CBlurRenderer blur(radius, 0);
        EXPECT_TRUE(frame.BlitTo(&blur));
        EXPECT_EQ(Read(frame).p, expected.p) << radius;
    }
}

TEST(BlurRenderer, SinglePixelSpot) {
    CFrame frame;
    frame.AllocateAndBuildRows(5, 5, 32);
    std::fill(frame.GetRow(2) + 8, frame.GetRow(2) + 12, 255);
    CBlurRenderer blur(1.0f, 0);
    blur.Render(&frame);
    // Horizontally the spot's alpha becomes 255 × 2 / 4 = 127 and its neighbours get 63.
    // Vertically the centre becomes 127 × 2 / 4 = 63.
    EXPECT_EQ(frame.GetRow(2)[11], 63);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = frame.GetRow(y) + 4 * x;
            // Even the corners keep alpha 63 / 4 = 15, so the whole 3×3 block is visible. It stays
            // white because only white contributes colour.
            const bool spot = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            EXPECT_EQ(p[3] > 0, spot) << x << "," << y;
            if (p[3] > 0) {
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
            }
        }
}

TEST(BlurRenderer, SmallRadiiAndTransparentFrames) {
    for (uint32_t flags : {0u, 4u}) {
        CFrame frame;
        RandomFrame(frame, 9, 9, 2);
        const CImage before = Read(frame);
        // A radius of 0.4 must leave the frame byte for byte unchanged.
        CBlurRenderer small(0.4f, flags);
        EXPECT_TRUE(small.Render(&frame));
        EXPECT_EQ(Read(frame).p, before.p);
        CFrame clear;
        clear.AllocateAndBuildRows(9, 9, 32);
        CBlurRenderer blur(3.0f, flags);
        blur.Render(&clear);
        // An all-zero frame stays all zero, since windows with no alpha give colour 0.
        EXPECT_EQ(Read(clear).p, std::vector<int>(9 * 9 * 4, 0));
    }
    CFrame other;
    // A 16-bit frame is accepted and Render reports success.
    other.AllocateAndBuildRows(4, 4, 16);
    CBlurRenderer blur(2.0f, 0);
    EXPECT_TRUE(blur.Render(&other));
}

// The recursive Gaussian approximation with the same coefficients, in double precision throughout.
void RecursiveLine(std::vector<std::array<double, 4>>& line, double radius) {
    const int w = int(line.size());
    // Radii below 0.62 and lines shorter than 3 pixels are returned unchanged.
    if (radius < 0.62 || w < 3)
        return;
    const double s = radius * 0.5;
    const double q = s < 2.5 ? 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * s) : 0.98711 * s - 0.96330;
    const double q2 = q * q, q3 = q2 * q;
    const double b0 = 1.0 / (1.578250 + 2.444130 * q + 1.428100 * q2 + 0.422205 * q3);
    double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    double b2 = -1.42810 * q2 + -1.26661 * q3;
    double b3 = 0.422205 * q3;
    // Scaling b1..b3 by b0 makes b + b1 + b2 + b3 equal 1, so a constant line passes through
    // unchanged.
    const double b = 1 - (b1 + b2 + b3) * b0;
    b1 *= b0;
    b2 *= b0;
    b3 *= b0;
    using Value = std::array<double, 4>;
    auto calc = [&](const Value& c1, const Value& c2, const Value& c3, const Value& c4) {
        Value v;
        for (size_t c = 0; c < 4; ++c)
            v[c] = b * c1[c] + b1 * c2[c] + b2 * c3[c] + b3 * c4[c];
        return v;
    };
    std::vector<Value> forward(line.size()), backward(line.size());
    // With coefficients summing to 1, forward[0] equals line[0]. Missing history before the start
    // is filled with the earliest values already computed.
    forward[0] = calc(line[0], line[0], line[0], line[0]);
    forward[1] = calc(line[1], forward[0], forward[0], forward[0]);
    forward[2] = calc(line[2], forward[1], forward[0], forward[0]);
    for (size_t x = 3; x < line.size(); ++x)
        forward[x] = calc(line[x], forward[x - 1], forward[x - 2], forward[x - 3]);
    const size_t m = line.size() - 1;
    // The backward pass starts the same way from the last forward value and runs toward index 0.
    backward[m] = calc(forward[m], forward[m], forward[m], forward[m]);
    backward[m - 1] = calc(forward[m - 1], backward[m], backward[m], backward[m]);
    backward[m - 2] = calc(forward[m - 2], backward[m - 1], backward[m], backward[m]);
    // The post-decrement test starts at m − 3 and stops after 0 without wrapping the unsigned
    // index.
    for (size_t x = m - 2; x-- > 0;)
        backward[x] = calc(forward[x], backward[x + 1], backward[x + 2], backward[x + 3]);
    // The line becomes the result of the backward pass.
    line = backward;
}

TEST(BlurRenderer, RecursiveBlurIsWithinOneOfDoublePrecision) {
    for (float radius : {0.8f, 3.0f, 12.5f}) {
        CFrame frame;
        RandomFrame(frame, 21, 14, 4);
        CImage in = Read(frame);
        // Each pass works in double precision on pixels (c x a, a); between the passes the image is stored as bytes.
        auto weigh = [&](const CImage& bytes) {
            std::vector<std::array<double, 4>> image(size_t(bytes.w * bytes.h));
            for (int i = 0; i < bytes.w * bytes.h; ++i) {
                const double a = bytes.p[size_t(4 * i + 3)];
                image[size_t(i)] = {bytes.p[size_t(4 * i)] * a, bytes.p[size_t(4 * i + 1)] * a,
                                    bytes.p[size_t(4 * i + 2)] * a, a};
            }
            return image;
        };
        std::vector<std::array<double, 4>> image = weigh(in);
        // Rows are filtered first, matching the renderer's horizontal-then-vertical order.
        for (int y = 0; y < in.h; ++y) {
            std::vector<std::array<double, 4>> line(image.begin() + y * in.w, image.begin() + (y + 1) * in.w);
            RecursiveLine(line, radius);
            std::copy(line.begin(), line.end(), image.begin() + y * in.w);
        }
        // Between the passes each pixel is rounded to a clamped byte, with colour divided back by
        // alpha. This stores the image as bytes, as the renderer does.
        CImage between = in;
        for (int i = 0; i < in.w * in.h; ++i) {
            const auto& f = image[size_t(i)];
            for (int c = 0; c < 3; ++c)
                between.p[size_t(4 * i + c)] = f[3] > 0 ? int(std::clamp(f[size_t(c)] / f[3] + 0.5, 0.0, 255.0)) : 0;
            between.p[size_t(4 * i + 3)] = int(std::clamp(f[3] + 0.5, 0.0, 255.0));
        }
        image = weigh(between);
        for (int x = 0; x < in.w; ++x) {
            std::vector<std::array<double, 4>> line;
            for (int y = 0; y < in.h; ++y)
                line.push_back(image[size_t(y * in.w + x)]);
            RecursiveLine(line, radius);
            for (int y = 0; y < in.h; ++y)
                image[size_t(y * in.w + x)] = line[size_t(y)];
        }
        CBlurRenderer blur(radius, 4);
        blur.Render(&frame);
        const CImage out = Read(frame);
        for (int i = 0; i < in.w * in.h; ++i) {
            const auto& f = image[size_t(i)];
            // Alpha and colour are each allowed 1 of difference. Colour is only compared where the
            // double-precision alpha is positive.
            const double alpha = std::clamp(f[3], 0.0, 255.0);
            EXPECT_NEAR(out.p[size_t(4 * i + 3)], alpha, 1.0) << radius << " pixel " << i;
            for (int c = 0; f[3] > 0 && c < 3; ++c)
                EXPECT_NEAR(out.p[size_t(4 * i + c)], std::clamp(f[size_t(c)] / f[3], 0.0, 255.0), 1.0)
                    << radius << " pixel " << i << " channel " << c;
        }
    }
}

} // namespace
