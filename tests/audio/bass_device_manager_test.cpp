// The device lists over scripted engine devices.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "audio/bass_device_manager.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"

namespace ae = audioengine;
namespace at = audioengine::testing;

namespace {

// The engine keeps device numbers for the whole process: look them up by driver.
int numberOf(const std::string& driver)
{
    // The walk ends at the first number the engine refuses.
    ae::DeviceInfo d;
    for (int i = 0; ae::getDeviceInfo(i, &d); ++i) {
        // Numbers 0 and 1 are the engine's own entries ("No sound" and "Default"), so a scripted
        // device starts at 2 at the earliest. The `i > 1` test keeps an empty driver string from
        // matching one of them.
        if (d.driver == driver && i > 1) {
            return i;
        }
    }
    // Callers that use the result as an index must have scripted the driver first: -1 cast to an
    // unsigned type lies far outside any list.
    return -1;
}

// The null backend is installed once for the suite, while the script is put back before each test.
// Without that reset, sinks and sources scripted by one test would still be in force when the next
// one builds its manager. Device numbers are not reset by it, which is why tests compare against
// numberOf() instead of fixed numbers.
class DeviceManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override { at::setScript(at::NullScript{}); }
};

} // namespace

TEST_F(DeviceManager, ListsUsableDevicesWithDefaultsAndHeadsets)
{
    at::NullScript s;
    // Each entry gives driver, name and flags; the driver comes back as the id of the listed
    // device. The upmix plug-in carries no flag at all, so its absence from the list below is not
    // due to a "not listed" mark.
    s.sinks = {{"spk", "Speakers", ae::deviceDefault},
               {"hp", "Headphones", ae::deviceTypeHeadphones},
               {"hs", "Headset", ae::deviceTypeHeadset},
               {"upmix", "Plugin for channel upmix (4,6,8)", 0}};
    s.sources = {{"mic", "Mic", 0}, {"mic2", "Mic 2", ae::deviceDefault}, {"spk.monitor", "Monitor", ae::deviceNotListed}};
    at::setScript(s);
    BassDeviceManager manager;
    const auto out = manager.devices(true);
    // Five candidates, four results: the "Default" entry, spk, hp and hs stay, upmix goes.
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].name, "Default");
    EXPECT_EQ(out[0].id, "");
    EXPECT_TRUE(out[0].isDefault);
    // Two flagged devices ("Default" and "spk"): the later one is the system default.
    EXPECT_FALSE(out[0].isSystemDefault);
    // isDefault marks the pseudo entry that follows the system's choice, isSystemDefault the real
    // device currently chosen. The two must not fall on the same row here.
    EXPECT_TRUE(out[1].isSystemDefault);
    EXPECT_FALSE(out[1].isDefault);
    EXPECT_TRUE(out[2].isHeadset);
    EXPECT_TRUE(out[3].isHeadset);
    EXPECT_FALSE(out[1].isHeadset);
    for (const auto& d : out) {
        // The headset type flags set isHeadset only; isLikelyHeadset stays false even for "hp" and
        // "hs".
        EXPECT_FALSE(d.isLikelyHeadset);
        EXPECT_NE(d.id, "upmix");
    }
    const auto in = manager.devices(false);
    ASSERT_EQ(in.size(), 3) << "the monitor is not listed";
    EXPECT_TRUE(in[0].isDefault);
    // Row 2 is mic2, since "Default" takes row 0 and mic row 1. The flag decides, not the
    // position: the unflagged mic comes first in the script.
    EXPECT_TRUE(in[2].isSystemDefault);
    EXPECT_EQ(in[2].id, "mic2");
}

TEST_F(DeviceManager, LoneDefaultOutputGivesEmptyList)
{
    at::NullScript s;
    // With no sinks only the pseudo entry would be left, and a list holding nothing but "Default"
    // is reduced to an empty one. The sources keep the script's built-in value, which gives
    // "Default" plus one microphone, hence 2.
    s.sinks = {};
    at::setScript(s);
    BassDeviceManager manager;
    EXPECT_TRUE(manager.devices(true).isEmpty());
    EXPECT_EQ(manager.devices(false).size(), 2);
}

// A server without a microphone offers no input at all: neither its monitors nor the capture
// "Default", which would record from one of them.
TEST_F(DeviceManager, NoMicrophoneGivesEmptyInputList)
{
    at::NullScript s;
    s.sources = {};
    at::setScript(s);
    BassDeviceManager manager;
    EXPECT_TRUE(manager.devices(false).isEmpty());
    EXPECT_EQ(manager.devices(true).size(), 2) << "playback untouched";
    // The lookup has to agree with the list: a capture default that is not offered must not be
    // found by its name either.
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(false, "", "Default"), -1);

    QSignalSpy spy(&manager, &BassDeviceManager::deviceListChanged);
    // The monitor is even flagged as the default source here, which still does not make an input
    // of it.
    s.sources = {{"spk.monitor", "Monitor of Speakers", ae::deviceDefault | ae::deviceNotListed}};
    at::setScript(s);
    manager.rescan();
    EXPECT_TRUE(manager.devices(false).isEmpty()) << "a monitor is no microphone";
    // The list was empty before this rescan and is empty after it, so there is no change to
    // report.
    EXPECT_EQ(spy.count(), 0);

    s.sources.push_back({"usbmic", "USB Mic", 0});
    at::setScript(s);
    manager.rescan();
    const auto in = manager.devices(false);
    // One real microphone brings two rows, because "Default" returns together with it.
    ASSERT_EQ(in.size(), 2);
    EXPECT_TRUE(in[0].isDefault);
    EXPECT_EQ(in[1].id, "usbmic");
    EXPECT_EQ(spy.count(), 1);
    // For capture the pseudo entry maps to the engine's capture default constant, while the
    // playback "Default" is found as device 1 in FindDeviceIndexPrecedence.
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(false, "", "Default"), ae::captureDeviceDefault);

    // Only the USB microphone is removed; the monitor stays in the script, so the list must empty
    // although the server still has a source.
    s.sources.pop_back();
    at::setScript(s);
    manager.rescan();
    EXPECT_TRUE(manager.devices(false).isEmpty()) << "the microphone unplugged takes the default with it";
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(DeviceManager, ChangesEmitOnceAndSameListEmitsNothing)
{
    BassDeviceManager manager;
    // The spy is attached after construction, so it counts only what later rescans emit.
    QSignalSpy spy(&manager, &BassDeviceManager::deviceListChanged);
    manager.rescan();
    EXPECT_EQ(spy.count(), 0);
    // A fresh script equals the one SetUp() installed, so the two entries pushed below are the
    // whole difference from the current lists.
    at::NullScript s;
    s.sinks.push_back({"usb", "USB", 0});
    s.sources.push_back({"usbmic", "USB Mic", 0});
    at::setScript(s);
    manager.rescan();
    EXPECT_EQ(spy.count(), 1) << "both lists changed: one signal";
    // The driver stays "usb": a new name alone is enough to make the list differ.
    s.sinks.back().name = "USB renamed";
    at::setScript(s);
    manager.rescan();
    EXPECT_EQ(spy.count(), 2);
    // Now driver and name stay and only the flag changes, which moves the system default mark.
    // Comparing ids and names alone would miss it.
    s.sinks.back().flags = ae::deviceDefault;
    at::setScript(s);
    manager.rescan();
    EXPECT_EQ(spy.count(), 3);
    manager.rescan();
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(DeviceManager, FindDeviceIndexPrecedence)
{
    at::NullScript s;
    // Both names occur twice, so a lookup by name alone is ambiguous and only the driver can tell
    // "a" from "c".
    s.sinks = {{"a", "Alpha", 0}, {"b", "Beta", 0}, {"c", "Alpha", 0}, {"b2", "Beta", 0}};
    at::setScript(s);
    // The null pointer asks for the return value only: device 0 must answer before the expected
    // numbers are looked up.
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    struct Case {
        const char* id;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"c", "Alpha", numberOf("c")},   // driver and name
        {"b", "Renamed", numberOf("b")}, // driver only
        {"zzz", "Alpha", numberOf("a")}, // name only: the first
        {"zzz", "Nothing", -1},          // nothing
        {"", "Default", 1},              // the pseudo entry by its empty driver and name
    };
    // Take "c"/"Alpha": device "a" has the same name and is met first, yet "c" is expected because
    // its driver matches. With "zzz"/"Alpha" no driver matches, so the first name match, "a", is
    // the answer.
    for (const Case& c : cases) {
        EXPECT_EQ(BassDeviceManager::findDeviceIndex(true, c.id, c.name), c.expected) << c.id << "/" << c.name;
    }
    // A name match first, then a driver match later: the driver wins.
    s.sinks = {{"x", "Gamma", 0}, {"y", "Other", 0}};
    at::setScript(s);
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(true, "x", "Gamma"), numberOf("x"));
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(true, "y", "Gamma"), numberOf("y"));
    // A removed device (disabled) is not found.
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(true, "a", "Alpha"), -1);
    // No server: -1 for capture (device 0 cannot be queried).
    s.reachable = false;
    at::setScript(s);
    EXPECT_EQ(BassDeviceManager::findDeviceIndex(false, "", "Default"), -1);
}

TEST_F(DeviceManager, LogDevicesMarksUnusableOnes)
{
    at::NullScript s;
    s.sinks = {{"upmix", "Plugin for channel upmix (4,6,8)", 0}};
    s.sources = {{"m.monitor", "Monitor", ae::deviceNotListed}};
    at::setScript(s);
    LogCapture& logs = LogCapture::instance();
    // LogCapture is one shared instance, so records from earlier tests have to go before the
    // indexes below mean anything.
    logs.clear();
    BassDeviceManager::logDevices();
    const auto outputs = logs.withMessage("audio output device");
    ASSERT_GE(outputs.size(), 3u) << "No sound, Default and the plug-in (and devices seen earlier)";
    EXPECT_EQ(outputs[0].field("name"), "No sound");
    EXPECT_EQ(outputs[0].field("can_use"), "yes");
    EXPECT_EQ(outputs[1].field("flags"), "3");
    // Records are written in the order of the device numbers, so the number from numberOf() serves
    // as the index into them.
    const auto& upmix = outputs[static_cast<std::size_t>(numberOf("upmix"))];
    EXPECT_EQ(upmix.field("driver"), "upmix");
    EXPECT_EQ(upmix.field("can_use"), "no");
    // The checks for the monitor sit inside a loop and would be skipped silently if it were never
    // logged; this flag turns that into a failure.
    bool monitorSeen = false;
    for (const auto& r : logs.withMessage("audio input device")) {
        if (r.field("driver") == "m.monitor") {
            monitorSeen = true;
            EXPECT_EQ(r.field("can_use"), "no");
            EXPECT_EQ(r.field("flags"), "9");
        } else if (r.field("name") != "Default") {
            EXPECT_EQ(r.field("can_use"), "no") << "devices gone since are disabled";
        } else {
            EXPECT_EQ(r.field("can_use"), "no") << "no microphone: the capture default is disabled too";
        }
    }
    EXPECT_TRUE(monitorSeen);
}

TEST_F(DeviceManager, AHoldPutsRescansOffAndTheReleaseRunsOne)
{
    at::NullScript s;
    s.sinks = { { "spk", "Speakers", ae::deviceDefault } };
    at::setScript(s);
    BassDeviceManager manager;
    QSignalSpy changed(&manager, &BassDeviceManager::deviceListChanged);

    // Released without a rescan asked for: nothing runs.
    manager.holdRescans();
    manager.releaseRescans();
    s.sinks.push_back({ "usb", "USB Speakers", 0 });
    at::setScript(s);
    // A changed script alone does not touch the manager: it still shows "Default" and Speakers
    // until a rescan runs.
    EXPECT_EQ(manager.devices(true).size(), 2) << "no rescan yet";

    manager.holdRescans();
    // Two requests during the hold are remembered as one, so the release runs a single rescan and
    // emits a single signal.
    manager.rescan();
    manager.rescan();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(manager.devices(true).size(), 2) << "held: the lists stay";
    manager.releaseRescans();
    EXPECT_EQ(changed.count(), 1) << "one rescan for those put off";
    EXPECT_EQ(manager.devices(true).size(), 3);
    // Nothing is left over from the hold: this rescan runs at once, finds the same three rows and
    // stays silent.
    manager.rescan();
    EXPECT_EQ(changed.count(), 1);
}
