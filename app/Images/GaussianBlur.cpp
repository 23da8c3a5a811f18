// SPDX-License-Identifier: MIT
#include "GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace Chimora::ImageUtils {
namespace {

// Five passes keep a sharp edge within one level of the cut Gaussian per direction; three would not.
constexpr int Passes = 5;
// Columns blurred together: 16 RGBA pixels are 64 floats, one cache line per row four times over.
constexpr int BandPixels = 16;
// Rows blurred together, interleaved, so the running sums of several rows advance side by side instead of
// waiting on each other's additions.
constexpr int RowGroup = 8;

struct BoxFilter {
    int radius = 0;  // full weight on [-radius, radius]
    float edge = 0;  // fractional weight on -(radius + 1) and radius + 1
    float scale = 1; // one over the total weight
};

// The variance of the Gaussian as cut at radius (and normalised), which is what the boxes must match.
double CutVariance(double sigma, int radius)
{
    double sum = 0;
    double moment = 0;
    for (int j = -radius; j <= radius; ++j) {
        const double w = std::exp(-double(j) * j / (2 * sigma * sigma));
        sum += w;
        moment += w * j * j;
    }
    return moment / sum;
}

// One extended box of variance v (after Gwosdek et al.): the widest plain box not above v, plus fractional end
// taps that make up the rest.
BoxFilter MakeBox(double v)
{
    int r = 0;
    while ((r + 1) * (r + 2) / 3.0 <= v)
        ++r;
    const double alpha = (2 * r + 1) * (v - r * (r + 1) / 3.0) / (2 * ((r + 1.0) * (r + 1.0) - v));
    return {r, float(alpha), float(1 / (2 * r + 1 + 2 * alpha))};
}

// Runs the passes along a line of n positions of `lanes` floats each. The line arrives padded by the edge value
// on both sides (`pad` positions), so every pass is a plain running sum with no border cases; each pass only
// fills the part it can compute, and the middle n positions end up in `a`.
template <int Lanes> void BlurLine(std::vector<float>& a, std::vector<float>& b, int n, int pad, const BoxFilter& box)
{
    constexpr int lanes = Lanes;
    const int total = n + 2 * pad;
    const int r = box.radius;
    float sum[Lanes];
    for (int pass = 0; pass < Passes; ++pass) {
        const int from = (pass + 1) * (r + 1);
        const int to = total - from; // exclusive
        std::fill(sum, sum + lanes, 0.f);
        for (int j = from - r; j <= from + r; ++j) {
            const float* in = &a[size_t(j) * lanes];
            for (int c = 0; c < lanes; ++c)
                sum[c] += in[c];
        }
        for (int i = from; i < to; ++i) {
            const float* lo = &a[size_t(i - r - 1) * lanes];
            const float* hi = &a[size_t(i + r + 1) * lanes];
            const float* drop = &a[size_t(i - r) * lanes];
            float* out = &b[size_t(i) * lanes];
            for (int c = 0; c < lanes; ++c) {
                out[c] = (sum[c] + box.edge * (lo[c] + hi[c])) * box.scale;
                sum[c] += hi[c] - drop[c];
            }
        }
        std::swap(a, b);
    }
}

// Splits [0, count) into contiguous parts, one per thread, and waits for all of them.
template <class Work> void InBands(int count, int threads, Work work)
{
    threads = std::clamp(threads, 1, std::max(count, 1));
    if (threads == 1) {
        work(0, count);
        return;
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        const int from = int(int64_t(count) * t / threads);
        const int to = int(int64_t(count) * (t + 1) / threads);
        workers.emplace_back([=] { work(from, to); });
    }
    for (auto& worker : workers)
        worker.join();
}

} // namespace

void GaussianBlur(uint8_t* rgba, int width, int height, size_t stride, double sigma, int radius, int threads)
{
    if (width <= 0 || height <= 0 || sigma <= 0 || radius <= 0)
        return;
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const BoxFilter box = MakeBox(CutVariance(sigma, radius) / Passes);
    const int pad = Passes * (box.radius + 1);
    std::vector<float> rows(size_t(width) * height * 4);

    // Rows: a group of rows per position, pixel by pixel interleaved.
    const int groups = (height + RowGroup - 1) / RowGroup;
    InBands(groups, threads, [&](int from, int to) {
        constexpr int lanes = RowGroup * 4;
        std::vector<float> a(size_t(width + 2 * pad) * lanes), b(a.size());
        for (int group = from; group < to; ++group) {
            const int y0 = group * RowGroup;
            const int count = std::min(RowGroup, height - y0);
            for (int r = 0; r < count; ++r) {
                const uint8_t* src = rgba + stride * (y0 + r);
                for (int i = 0; i < width + 2 * pad; ++i) {
                    const uint8_t* p = src + 4 * std::clamp(i - pad, 0, width - 1);
                    std::copy(p, p + 4, &a[size_t(i) * lanes + r * 4]);
                }
            }
            BlurLine<lanes>(a, b, width, pad, box);
            for (int r = 0; r < count; ++r) {
                float* dst = &rows[size_t(y0 + r) * width * 4];
                for (int x = 0; x < width; ++x)
                    std::copy_n(&a[size_t(x + pad) * lanes + r * 4], 4, dst + size_t(x) * 4);
            }
        }
    });

    // Columns: a band of neighbouring columns per position, so every read is a run of whole cache lines.
    const int bands = (width + BandPixels - 1) / BandPixels;
    InBands(bands, threads, [&](int from, int to) {
        constexpr int full = BandPixels * 4;
        // The last band may be narrower: its unused lanes carry leftovers and are never written back.
        std::vector<float> a(size_t(height + 2 * pad) * full), b(a.size());
        for (int band = from; band < to; ++band) {
            const int x0 = band * BandPixels;
            const int lanes = std::min(BandPixels, width - x0) * 4;
            for (int i = 0; i < height + 2 * pad; ++i) {
                const float* p = &rows[(size_t(std::clamp(i - pad, 0, height - 1)) * width + x0) * 4];
                std::copy_n(p, lanes, &a[size_t(i) * full]);
            }
            BlurLine<full>(a, b, height, pad, box);
            for (int y = 0; y < height; ++y) {
                const float* p = &a[size_t(y + pad) * full];
                uint8_t* dst = rgba + stride * y + size_t(x0) * 4;
                for (int c = 0; c < lanes; ++c) {
                    const float v = p[c] + 0.5f;
                    dst[c] = v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(v);
                }
            }
        }
    });
}

} // namespace Chimora::ImageUtils
