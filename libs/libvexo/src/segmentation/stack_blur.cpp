#include "segmentation/stack_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

template <typename T> struct Acc;
template <> struct Acc<std::uint8_t> {
    using type = std::int64_t;
    static std::uint8_t store(std::int64_t sum, std::int64_t div)
    {
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>((sum + div / 2) / div, 0, 255));
    }
};
template <> struct Acc<float> {
    using type = double;
    static float store(double sum, std::int64_t div)
    {
        return static_cast<float>(sum / static_cast<double>(div));
    }
};

// One line of `n` samples `step` elements apart, `cn` interleaved channels, written into `out`.
template <typename T>
void blurLine(
    const T* in, T* out, int n, int cn, std::ptrdiff_t step, int r, std::vector<typename Acc<T>::type>& acc)
{
    using A = typename Acc<T>::type;
    const std::int64_t div = static_cast<std::int64_t>(r + 1) * (r + 1);
    const auto at = [&](int j, int c) -> A { return static_cast<A>(in[std::clamp(j, 0, n - 1) * step + c]); };
    acc.assign(static_cast<std::size_t>(3 * cn), A(0));
    A* sum = acc.data();
    A* sumOut = sum + cn; // samples p - r .. p
    A* sumIn = sumOut + cn; // samples p + 1 .. p + r + 1
    for (int c = 0; c < cn; ++c) {
        for (int i = -r; i <= r; ++i) {
            sum[c] += static_cast<A>(r + 1 - std::abs(i)) * at(i, c);
        }
        for (int j = -r; j <= 0; ++j) {
            sumOut[c] += at(j, c);
        }
        for (int j = 1; j <= r + 1; ++j) {
            sumIn[c] += at(j, c);
        }
    }
    for (int p = 0; p < n; ++p) {
        for (int c = 0; c < cn; ++c) {
            out[p * step + c] = Acc<T>::store(sum[c], div);
            sum[c] += sumIn[c] - sumOut[c];
            sumOut[c] += at(p + 1, c) - at(p - r, c);
            sumIn[c] += at(p + r + 2, c) - at(p + 1, c);
        }
    }
}

template <typename T> void blurRows(cv::Mat& m, int r)
{
    const int cn = m.channels();
    std::vector<T> line(static_cast<std::size_t>(m.cols * cn));
    std::vector<typename Acc<T>::type> acc;
    for (int y = 0; y < m.rows; ++y) {
        T* row = m.ptr<T>(y);
        std::copy(row, row + line.size(), line.begin());
        blurLine<T>(line.data(), row, m.cols, cn, cn, r, acc);
    }
}

// Columns are blurred all at once, row by row, so that memory is read in order.
template <typename T> void blurColumns(cv::Mat& m, int r)
{
    using A = typename Acc<T>::type;
    const int width = m.cols * m.channels();
    const int n = m.rows;
    const std::int64_t div = static_cast<std::int64_t>(r + 1) * (r + 1);
    const cv::Mat source = m.clone();
    const auto row = [&](int j) { return source.ptr<T>(std::clamp(j, 0, n - 1)); };
    std::vector<A> sum(static_cast<std::size_t>(width), A(0));
    std::vector<A> sumOut(sum.size(), A(0));
    std::vector<A> sumIn(sum.size(), A(0));
    for (int i = -r; i <= r; ++i) {
        const T* s = row(i);
        const A w = static_cast<A>(r + 1 - std::abs(i));
        for (int x = 0; x < width; ++x) {
            sum[x] += w * static_cast<A>(s[x]);
            if (i <= 0) {
                sumOut[x] += static_cast<A>(s[x]);
            }
        }
    }
    for (int j = 1; j <= r + 1; ++j) {
        const T* s = row(j);
        for (int x = 0; x < width; ++x) {
            sumIn[x] += static_cast<A>(s[x]);
        }
    }
    for (int p = 0; p < n; ++p) {
        T* out = m.ptr<T>(p);
        const T* enter = row(p + 1);
        const T* leave = row(p - r);
        const T* far = row(p + r + 2);
        for (int x = 0; x < width; ++x) {
            out[x] = Acc<T>::store(sum[x], div);
            sum[x] += sumIn[x] - sumOut[x];
            sumOut[x] += static_cast<A>(enter[x]) - static_cast<A>(leave[x]);
            sumIn[x] += static_cast<A>(far[x]) - static_cast<A>(enter[x]);
        }
    }
}

template <typename T> void run(cv::Mat& m, cv::Size ksize)
{
    const int rx = std::max(ksize.width, 1) / 2;
    const int ry = std::max(ksize.height, 1) / 2;
    if (rx > 0) {
        blurRows<T>(m, rx);
    }
    if (ry > 0) {
        blurColumns<T>(m, ry);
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
