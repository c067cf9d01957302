#include "segmentation/stack_blur.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

// Per sample p the blur keeps the tent sum S(p) and the two half-window sums
// out(p) = x[p - r] + ... + x[p] and in(p) = x[p + 1] + ... + x[p + r + 1]; then
// S(p + 1) = S(p) - out(p) + in(p), and both half sums move by one sample in and one out.
//
// Only the vertical direction is computed: the sums of every column of a row advance together,
// so the inner loop runs over contiguous memory and the compiler turns it into vector code. The
// horizontal direction is the vertical one of the transposed picture.

namespace {

std::uint8_t store(std::int32_t sum, float scale)
{
    return static_cast<std::uint8_t>(std::min(255.0F, static_cast<float>(sum) * scale + 0.5F));
}

float store(double sum, float scale)
{
    return static_cast<float>(sum * static_cast<double>(scale));
}

// One output row from the rows entering and leaving the two half windows. S holds tent sums, H
// half-window sums: narrower than S where they cannot overflow, which doubles the lanes per vector.
template <typename T, typename S, typename H>
void advance(T* __restrict out, const T* __restrict enter, const T* __restrict leave, const T* __restrict far,
    S* __restrict sum, H* __restrict sumOut, H* __restrict sumIn, int width, float scale)
{
    for (int x = 0; x < width; ++x) {
        out[x] = store(sum[x], scale);
        sum[x] += static_cast<S>(sumIn[x] - sumOut[x]);
        sumOut[x] = static_cast<H>(sumOut[x] + static_cast<H>(enter[x]) - static_cast<H>(leave[x]));
        sumIn[x] = static_cast<H>(sumIn[x] + static_cast<H>(far[x]) - static_cast<H>(enter[x]));
    }
}

// Blurs the columns of `source` into `dst` (same size and type, other memory); edges replicated.
template <typename T, typename S, typename H> void blurColumns(const cv::Mat& source, cv::Mat& dst, int r)
{
    const int width = source.cols * source.channels();
    const int n = source.rows;
    const float scale = 1.0F / static_cast<float>((r + 1) * (r + 1));
    const auto row = [&](int j) { return source.ptr<T>(std::clamp(j, 0, n - 1)); };
    std::vector<S> sums(static_cast<std::size_t>(width), S(0));
    std::vector<H> halves(static_cast<std::size_t>(2 * width), H(0));
    S* sum = sums.data();
    H* sumOut = halves.data();
    H* sumIn = sumOut + width;
    for (int i = -r; i <= r + 1; ++i) {
        const T* s = row(i);
        H* half = i <= 0 ? sumOut : sumIn;
        for (int x = 0; x < width; ++x) {
            half[x] = static_cast<H>(half[x] + static_cast<H>(s[x]));
        }
        if (i <= r) {
            const S w = static_cast<S>(r + 1 - std::abs(i));
            for (int x = 0; x < width; ++x) {
                sum[x] += w * static_cast<S>(s[x]);
            }
        }
    }
    for (int p = 0; p < n; ++p) {
        advance<T, S, H>(dst.ptr<T>(p), row(p + 1), row(p - r), row(p + r + 2), sum, sumOut, sumIn, width, scale);
    }
}

template <typename T> void blurColumns(const cv::Mat& source, cv::Mat& dst, int r)
{
    if constexpr (std::is_same_v<T, float>) {
        blurColumns<float, double, double>(source, dst, r);
    } else if (255 * (r + 2) <= INT16_MAX) {
        blurColumns<std::uint8_t, std::int32_t, std::int16_t>(source, dst, r);
    } else {
        blurColumns<std::uint8_t, std::int32_t, std::int32_t>(source, dst, r);
    }
}

template <typename T> void run(cv::Mat& m, cv::Size ksize)
{
    const int rx = std::max(ksize.width, 1) / 2;
    const int ry = std::max(ksize.height, 1) / 2;
    if (rx > 0) {
        cv::Mat transposed;
        cv::transpose(m, transposed);
        cv::Mat blurred(transposed.size(), transposed.type());
        blurColumns<T>(transposed, blurred, rx);
        cv::transpose(blurred, m);
    }
    if (ry > 0) {
        const cv::Mat source = m.clone();
        blurColumns<T>(source, m, ry);
    }
}

} // namespace

void stackBlur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize)
{
    CV_Assert(src.depth() == CV_8U || src.depth() == CV_32F);
    CV_Assert(src.channels() >= 1 && src.channels() <= 4);
    if (src.data != dst.data || src.size() != dst.size() || src.type() != dst.type()) {
        src.copyTo(dst);
    }
    if (dst.empty()) {
        return;
    }
    if (dst.depth() == CV_8U) {
        run<std::uint8_t>(dst, ksize);
    } else {
        run<float>(dst, ksize);
    }
}
