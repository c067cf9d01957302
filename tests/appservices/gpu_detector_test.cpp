// The graphics information without a display (offscreen, no DISPLAY: no OpenGL driver answers),
// the driver-outdated rule, and in a headless tool.

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "appservices/gpu_detector.h"
#include "log_capture.h"

// Checks a GPUDetector that finds no driver and the static rule that judges a driver by its
// version text. Without a driver every getter has a harmless answer and gpuInfo() shrinks to two
// parts separated by a semicolon. The rule needs no detector and no display.
TEST(GPUDetector, WithoutADriverOnlyTwoPartsAreReported)
{
    ASSERT_TRUE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    LogCapture::instance().clear();
    GPUDetector detector;
    EXPECT_FALSE(detector.gpuDriversInstalled());
    EXPECT_FALSE(detector.isGpuDriversOutdated());
    EXPECT_FALSE(detector.isOpenGLTransparencySupported());
    EXPECT_EQ(detector.gpuName(), "");
    const QStringList parts = detector.gpuInfo().split(';');
    ASSERT_EQ(parts.size(), 2) << detector.gpuInfo().toStdString();
    EXPECT_EQ(parts[0], "drivers:not_installed");
    EXPECT_TRUE(parts[1].startsWith("api:"));
    const auto records = LogCapture::instance().withMessage("failed to create OpenGL context");
    // Several getters were called, but the failed context is logged once.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::debug_level);
    EXPECT_EQ(records[0].field("func"), "GPUDetector::fetchOpenGLVendorInfo");
}

TEST(GPUDetector, OnlyOldNvidiaDriversAreOutdated)
{
    const struct {
        const char* version;
        bool outdated;
    } cases[] = {
        { "4.6.0 NVIDIA 472.12", true },
        { "4.6.0 NVIDIA 537.58", false },
        { "4.6.0 NVIDIA 473.00", false },
        { "4.6.0 NVIDIA  99.1", true },
        { "4.6.0 NVIDIA 99999999999.1", true },
        { "", true },
        { "4.6.0 - Build 31.0.101.4502", false },
        { "4.6.0 Compatibility Profile Context 23.10.2.230926", false },
        { "4.5 (Core Profile) Mesa 22.3.6", false },
        { "NVIDIA", false },
    };
    // Only a text with NVIDIA and a number can be too old: 472.12 is, 473.00 is not. A number too
    // large for an int and an empty text count as outdated; NVIDIA without a number does not.
    for (const auto& c : cases) {
        EXPECT_EQ(GPUDetector::isDriverOutdated(QString::fromLatin1(c.version)), c.outdated) << c.version;
    }
}
