// One process per loaded runtime file: the test registers it with LD_LIBRARY_PATH on a folder
// whose libonnxruntime.so.1.16.3 is a link to a copy under another name, and
// KORVANTA_EXPECT_ORT says what that name must lead to: "enabled", "incompatible" (the file's
// version fails the check) or "unversioned" (the name carries no version).

#include <gtest/gtest.h>

#include <cstdlib>

#include <QVideoFrame>

#include "log_capture.h"
#include "segmentation/ml_background_filter.h"
#include "segmentation/ml_processing_info.h"
#include "segmentation/ort_utils.h"
#include "segmentation/resources.h"
#include "synthetic_scene.h"

TEST(OrtLoadedVersion, DecidesWhetherMlRuns)
{
    const std::string expect
        = std::getenv("KORVANTA_EXPECT_ORT") ? std::getenv("KORVANTA_EXPECT_ORT") : "enabled";
    vexo::initResources();
    LogCapture& logs = LogCapture::instance();
    logs.clear();

    OrtUtils& utils = OrtUtils::instance();
    const auto fileVersionFailed
        = logs.withMessage("failed to get ORT file version; ML facilities will be disabled");
    const auto staticFailed
        = logs.withMessage("static ORT version verification failed; ML facilities will be disabled");

    MLBackgroundFilterSettings::Config config;
    config.enabled = true;
    config.blurSize = 10;
    MLBackgroundFilter filter;
    filter.setConfig(config);
    const QVideoFrame input
        = frameFromBgr(makeSyntheticScene(QSize(64, 48)).bgr, QVideoFrameFormat::Format_BGRA8888);
    const QVideoFrame output = filter.processFrame(input);

    if (expect == "enabled") {
        EXPECT_TRUE(utils.isEnabled());
        EXPECT_TRUE(staticFailed.empty());
        EXPECT_EQ(utils.availableProviders(), QStringList { "CPUExecutionProvider" });
        EXPECT_TRUE(filter.hasModel());
        EXPECT_NE(output, input);
        return;
    }
    EXPECT_FALSE(utils.isEnabled());
    ASSERT_EQ(staticFailed.size(), 1u);
    EXPECT_EQ(staticFailed[0].level, flog::critical_level);
    if (expect == "unversioned") {
        ASSERT_EQ(fileVersionFailed.size(), 1u);
        EXPECT_EQ(fileVersionFailed[0].field("ortFileName"), "libonnxruntime.so.1.16.3");
    } else {
        EXPECT_TRUE(fileVersionFailed.empty());
    }
    EXPECT_TRUE(utils.availableProviders().isEmpty());
    EXPECT_EQ(utils.providerQueries(), 0);
    EXPECT_FALSE(MLProcessingInfo::instance()->hardwareAccelerationAvailable());
    EXPECT_FALSE(filter.hasModel());
    EXPECT_EQ(logs.withMessage("Failed to create concrete version of AbstractORTSegmentationModel: "
                               "Failed to create Ort session")
                  .size(),
        1u);
    EXPECT_EQ(output, input);
}
