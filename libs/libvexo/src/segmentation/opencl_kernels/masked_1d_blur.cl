#include "utils.cl"

// One pass of a tent blur along a row (direction 0) or a column (direction 1) in which every tap
// weighs by how much its pixel belongs to the background (mask 0 = background, 255 = person).

float getPixelWeight(uchar maskValue)
{
    return 1.0f - (float)maskValue / 255.0f;
}

void addPixelWeighted(float3* colourSum, float* weightSum, __global const uchar* pixel, float intensity, float weight)
{
    *colourSum += getRGBFloat(pixel) * intensity * weight;
    *weightSum += weight;
}

__kernel void masked1DBlur(__global const uchar* src, __global const uchar* mask, __global uchar* dst,
    uchar direction, int radius, float intensity, int width, int height)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (x >= width || y >= height) {
        return;
    }
    const bool horizontal = direction <= 0;
    const int p = horizontal ? x : y;
    const int length = horizontal ? width : height;
    const int first = max(0, p - radius);
    const int last = min(length - 1, p + radius);
    float3 colourSum = (float3)(0.0f, 0.0f, 0.0f);
    float weightSum = 0.0f;
    for (int n = first; n <= last; ++n) {
        const int index = horizontal ? y * width + n : n * width + x;
        const int distFactor = radius - abs(n - p);
        const float weight = getPixelWeight(mask[index]) * (float)distFactor;
        if (weight <= 0.0f) {
            continue;
        }
        addPixelWeighted(&colourSum, &weightSum, src + index * 3, intensity, weight);
    }
    const int own = y * width + x;
    float3 result = weightSum > 0.0f ? colourSum / weightSum : getRGBFloat(src + own * 3);
    result = clamp(result, 0.0f, 255.0f);
    dst[own * 3] = (uchar)result.x;
    dst[own * 3 + 1] = (uchar)result.y;
    dst[own * 3 + 2] = (uchar)result.z;
}
