// Shared helpers of the OpenCL kernels.

float3 getRGBFloat(__global const uchar* pixel)
{
    return (float3)((float)pixel[0], (float)pixel[1], (float)pixel[2]);
}
