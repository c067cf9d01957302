// The graphics information under Xvfb: Mesa's llvmpipe through Qt's GLX.

#include <gtest/gtest.h>

#include "appservices/gpu_detector.h"

// Builds one detector on a software renderer and checks the getters against the combined text of
// gpuInfo(), which has to start with the driver state and end with the transparency answer.
TEST(GPUDetectorX11, MesaSoftwareRenderingIsReported)
{
    GPUDetector detector;
    ASSERT_TRUE(detector.gpuDriversInstalled());
    EXPECT_TRUE(detector.gpuName().contains("llvmpipe")) << detector.gpuName().toStdString();
    EXPECT_TRUE(detector.gpuDriver().contains("Mesa")) << detector.gpuDriver().toStdString();
    EXPECT_FALSE(detector.gpuVendor().isEmpty());
    EXPECT_FALSE(detector.gpuExtensions().isEmpty());
    EXPECT_FALSE(detector.isGpuDriversOutdated());
    const QString info = detector.gpuInfo();
    EXPECT_TRUE(info.startsWith("drivers:installed;api:")) << info.toStdString();
    // Built from the getters, since the exact name and vendor depend on the installed Mesa.
    EXPECT_TRUE(info.contains(";name:" + detector.gpuName() + ";vendor:" + detector.gpuVendor()));
    EXPECT_TRUE(info.endsWith(";transparencySupported:yes")) << info.toStdString();
}
