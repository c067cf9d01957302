/*
 * Checks the default values, change signals and log records of FeatureManager, and that the
 * switches of WasmSettings can't be turned on here. The field tests work through the Qt property
 * system: a table row names a property, and a single test body reads, writes and observes it. A
 * changed keyframe field is expected to send its own notify signal and also one signal that
 * carries the complete KeyframeOnDemandSettings record. The log is captured process-wide, so it is
 * cleared before records are counted.
 */
#include <functional>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "settings/feature_manager.h"
#include "settings/wasm_settings.h"

namespace {

TEST(FeatureManagerTest, startsWithTheDocumentedDefaults)
{
    FeatureManager manager;
    EXPECT_EQ(manager.minKeyframeInterval(), 8000);
    EXPECT_EQ(manager.minKeyframeSendDelay(), 1000);
    EXPECT_EQ(manager.maxRandomAdditionalDelay(), 250);
    EXPECT_FALSE(manager.flashOnKeyframe());
    EXPECT_FALSE(manager.keyframeOnDemand());
    EXPECT_TRUE(manager.enableRandomAdditionalDelay());
    EXPECT_FALSE(manager.allowDownstreamCutOff());
    EXPECT_FALSE(manager.macScreenShareWithAudio());
    EXPECT_EQ(manager.keyframeOnDemandSettings().minRandomAdditionalDelay, 0);
    // The two calls must give the same object. The tests otherwise use a local manager, so that
    // changes don't reach the shared one.
    EXPECT_EQ(FeatureManager::instance(), FeatureManager::instance());
}

// Describes one property and the traces its change must leave. Without a log message, the log
// field and the record check are not used, so they may be null as well.
struct FieldCase {
    const char* property;
    QVariant newValue;
    const char* logMessage; // nullptr: the field has no settings signal and no log
    const char* logField;
    std::function<bool(const KeyframeOnDemandSettings&)> recordHolds;
};

class FeatureManagerFieldTest : public ::testing::TestWithParam<FieldCase> { };

TEST_P(FeatureManagerFieldTest, oneSettingsSignalPerChangedField)
{
    const FieldCase& c = GetParam();
    FeatureManager manager;
    // A misspelt property name is noticed at run time only: setProperty returns false for a name
    // that isn't declared, and the fatal assertion below ends the test.
    const QMetaProperty property
        = manager.metaObject()->property(manager.metaObject()->indexOfProperty(c.property));
    QSignalSpy notify(&manager, property.notifySignal());
    QSignalSpy settings(&manager, &FeatureManager::keyframeOnDemandSettingsChanged);
    LogCapture::instance().clear();

    // Writes the current value back, which must not send either signal.
    ASSERT_TRUE(manager.setProperty(c.property, property.read(&manager)));
    EXPECT_EQ(notify.count(), 0) << "an unchanged value does nothing";
    EXPECT_EQ(settings.count(), 0);

    ASSERT_TRUE(manager.setProperty(c.property, c.newValue));
    // The same new value a second time. The counts of 1 below cover both calls, so the repeat has
    // to be silent.
    ASSERT_TRUE(manager.setProperty(c.property, c.newValue));
    EXPECT_EQ(property.read(&manager), c.newValue);
    EXPECT_EQ(notify.count(), 1);
    if (!c.logMessage) {
        EXPECT_EQ(settings.count(), 0);
        EXPECT_TRUE(LogCapture::instance().records().empty());
        return;
    }
    ASSERT_EQ(settings.count(), 1);
    // Takes the first argument of the first emission, so the check applies to the record that was
    // sent, not to the manager's state afterwards.
    EXPECT_TRUE(c.recordHolds(settings.at(0).at(0).value<KeyframeOnDemandSettings>()));
    const auto records = LogCapture::instance().withMessage(c.logMessage);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::debug_level);
    // Booleans are logged as "yes" or "no" and numbers as decimal text, so 5000 is expected as
    // "5000" and -20 as "-20".
    EXPECT_EQ(records[0].field(c.logField),
        c.newValue.typeId() == QMetaType::Bool ? std::string(c.newValue.toBool() ? "yes" : "no")
                                               : c.newValue.toString().toStdString());
}

// Each new value must differ from the manager's default, or no signal would be sent: 5000 replaces
// 8000, for example. The -20 also shows that a negative delay is stored as given.
const FieldCase fieldCases[] = {
    { "allowDownstreamCutOff", true, nullptr, nullptr, nullptr },
    { "macScreenShareWithAudio", true, nullptr, nullptr, nullptr },
    { "flashOnKeyframe", true, "keyframe flash on keyframe changed", "enabled",
        [](const KeyframeOnDemandSettings& s) { return s.flashOnKeyframe; } },
    { "keyframeOnDemand", true, "keyframe on demand changed", "enabled",
        [](const KeyframeOnDemandSettings& s) { return s.keyframeOnDemand; } },
    { "minKeyframeInterval", 5000, "minimum keyframe interval changed", "minKeyframeInterval",
        [](const KeyframeOnDemandSettings& s) {
            // Also looks at a neighbouring field, which shows that the record is sent complete and
            // not just with the changed value.
            return s.minKeyframeInterval == 5000 && s.minKeyframeSendDelay == 1000;
        } },
    { "minKeyframeSendDelay", 300, "minimum keyframe send delay changed", "minKSD",
        [](const KeyframeOnDemandSettings& s) { return s.minKeyframeSendDelay == 300; } },
    { "maxRandomAdditionalDelay", -20, "maximum random additional delay changed", "maxRAD",
        [](const KeyframeOnDemandSettings& s) { return s.maxRandomAdditionalDelay == -20; } },
    { "enableRandomAdditionalDelay", false, "enable random additional delay changed", "enabled",
        [](const KeyframeOnDemandSettings& s) { return !s.enableRandomAdditionalDelay; } },
};

INSTANTIATE_TEST_SUITE_P(Fields, FeatureManagerFieldTest, ::testing::ValuesIn(fieldCases),
    [](const auto& info) { return std::string(info.param.property); });

TEST(FeatureManagerTest, settingsRecordCrossesThreadsByValue)
{
    FeatureManager manager;
    QObject receiver;
    KeyframeOnDemandSettings received;
    // The queued connection copies the record when the signal is sent and runs the lambda later,
    // as it would between threads. This needs a record type that Qt's meta-type system can copy.
    QObject::connect(
        &manager, &FeatureManager::keyframeOnDemandSettingsChanged, &receiver,
        [&](KeyframeOnDemandSettings settings) { received = settings; }, Qt::QueuedConnection);
    manager.setKeyframeOnDemand(true);
    // Until the events are processed, the received record still holds its initial values.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.keyframeOnDemand);
    EXPECT_EQ(received, manager.keyframeOnDemandSettings());
}

TEST(WasmSettingsTest, everySwitchStaysOff)
{
    WasmSettings settings;
    QSignalSpy echo(&settings, &WasmSettings::echoCancellationChanged);
    for (const char* name :
        { "customVideoEncoderEnabled", "echoCancellation", "noiseSuppression", "autoGainControl" }) {
        SCOPED_TRACE(name);
        // The result of the write is not checked, since what counts is that the property still
        // reads false afterwards.
        settings.setProperty(name, true);
        EXPECT_FALSE(settings.property(name).toBool());
    }
    EXPECT_EQ(echo.count(), 0);
    EXPECT_FALSE(settings.webCodecsAvailable());
    EXPECT_FALSE(settings.highResolutionCapture());
    // The shared instance is a child of the application object, so its lifetime ends with the
    // application at the latest.
    EXPECT_EQ(WasmSettings::instance()->parent(), QCoreApplication::instance());
    EXPECT_EQ(WasmSettings::instance(), WasmSettings::instance());
}

} // namespace
