#include "segmentation/stack_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Each direction keeps, per sample p and channel, the tent sum S(p) and the two half-window sums
// out(p) = x[p - r] + ... + x[p] and in(p) = x[p + 1] + ... + x[p + r + 1]; then
// S(p + 1) = S(p) - out(p) + in(p), and both half sums move by one sample in and one out.

namespace {

template <typename T> struct Acc;
template <> struct Acc<std::uint8_t> {
    using type = std::int32_t; // 255 * (r + 1)^2 fits for every kernel a picture can have here
    static std::uint8_t store(std::int32_t sum, float scale)
    {
        return static_cast<std::uint8_t>(std::min(255.0F, static_cast<float>(sum) * scale + 0.5F));
    }
};
template <> struct Acc<float> {
    using type = double;
    static float store(double sum, float scale)
    {
        return static_cast<float>(sum * static_cast<double>(scale));
    }
};

// One row in place: `cn` interleaved channels (a constant, so the channel loops unroll), edges
// replicated through a padded copy.
template <typename T, int cn>
void blurRow(T* row, int n, int r, std::vector<T>& padded, std::vector<typename Acc<T>::type>& acc)
{
    using A = typename Acc<T>::type;
    const int pad = r + 2;
    padded.resize(static_cast<std::size_t>((n + 2 * pad) * cn));
    for (int i = 0; i < n + 2 * pad; ++i) {
        const T* src = row + std::clamp(i - pad, 0, n - 1) * cn;
        std::copy(src, src + cn, padded.data() + i * cn);
    }
    const T* x = padded.data() + pad * cn; // x[j * cn + c] for j in -pad .. n + pad - 1
    const float scale = 1.0F / static_cast<float>((r + 1) * (r + 1));
    acc.assign(static_cast<std::size_t>(3 * cn), A(0));
    A* sum = acc.data();
    A* sumOut = sum + cn;
    A* sumIn = sumOut + cn;
    for (int c = 0; c < cn; ++c) {
        for (int i = -r; i <= r; ++i) {
            sum[c] += static_cast<A>(r + 1 - std::abs(i)) * static_cast<A>(x[i * cn + c]);
        }
        for (int j = -r; j <= 0; ++j) {
            sumOut[c] += static_cast<A>(x[j * cn + c]);
        }
        for (int j = 1; j <= r + 1; ++j) {
            sumIn[c] += static_cast<A>(x[j * cn + c]);
        }
    }
    for (int p = 0; p < n; ++p) {
        const T* enter = x + (p + 1) * cn;
        const T* leave = x + (p - r) * cn;
        const T* far = x + (p + r + 2) * cn;
        T* out = row + p * cn;
        for (int c = 0; c < cn; ++c) {
            out[c] = Acc<T>::store(sum[c], scale);
            sum[c] += sumIn[c] - sumOut[c];
            sumOut[c] += static_cast<A>(enter[c]) - static_cast<A>(leave[c]);
            sumIn[c] += static_cast<A>(far[c]) - static_cast<A>(enter[c]);
        }
    }
}

template <typename T, int cn> void blurRowsOf(cv::Mat& m, int r)
{
    std::vector<T> padded;
    std::vector<typename Acc<T>::type> acc;
    for (int y = 0; y < m.rows; ++y) {
        blurRow<T, cn>(m.ptr<T>(y), m.cols, r, padded, acc);
    }
}

template <typename T> void blurRows(cv::Mat& m, int r)
{
    switch (m.channels()) {
    case 1:
        return blurRowsOf<T, 1>(m, r);
    case 2:
        return blurRowsOf<T, 2>(m, r);
    case 3:
        return blurRowsOf<T, 3>(m, r);
    default:
        return blurRowsOf<T, 4>(m, r);
    }
}

// Columns are blurred all at once, row by row, so that memory is read in order.
template <typename T> void blurColumns(cv::Mat& m, int r)
{
    using A = typename Acc<T>::type;
    const int width = m.cols * m.channels();
    const int n = m.rows;
    const float scale = 1.0F / static_cast<float>((r + 1) * (r + 1));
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
        }
        if (i <= 0) {
            for (int x = 0; x < width; ++x) {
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
    A* S = sum.data();
    A* O = sumOut.data();
    A* I = sumIn.data();
    for (int p = 0; p < n; ++p) {
        T* out = m.ptr<T>(p);
        const T* enter = row(p + 1);
        const T* leave = row(p - r);
        const T* far = row(p + r + 2);
        for (int x = 0; x < width; ++x) {
            out[x] = Acc<T>::store(S[x], scale);
            S[x] += I[x] - O[x];
            O[x] += static_cast<A>(enter[x]) - static_cast<A>(leave[x]);
            I[x] += static_cast<A>(far[x]) - static_cast<A>(enter[x]);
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
