#pragma once

// A blur with tent weights whose cost does not depend on the kernel size: each tap at distance i
// from the centre weighs r + 1 - i (r = half the kernel size), edges are replicated. Kernel sizes
// are odd (an even size is taken as the next odd one); a size of 1 leaves that direction alone.
// 8-bit and 32-bit float pictures of 1 to 4 channels; `src` and `dst` may be the same matrix.

#include <opencv2/core.hpp>

void stackBlur(const cv::Mat& src, cv::Mat& dst, cv::Size ksize);
