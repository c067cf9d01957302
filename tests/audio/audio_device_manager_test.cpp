// The audio device manager on the null engine: devices chosen at start, opened, refused and
// retried, lost from the list, lists switched off, the meter's timer, voice-activation levels and
// the shutdown that closes both devices for good.

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "audio/audio_device_manager.h"
#include "audio/audio_player.h"
#include "audio/bass_device_manager.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace at = audioengine::testing;

namespace {

// Runs a real manager over the scripted null engine. The device script is installed before the
// manager is built, because the manager fills its lists and picks its defaults from it at once.
// Opens and closes finish later through the event loop, so the tests wait with spinUntil for a
// state, a signal or a log record, and check directly only what the setters do on the spot.
class Manager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        // A fresh script replaces whatever the previous test left behind, such as a refused
        // capture start or a removed source.
        at::NullScript script;
        // Appended last, so that the unplugging test can take it away with pop_back.
        script.sources.push_back({ "usb-mic", "Microphone (USB Audio)", 0 });
        at::setScript(script);
        handler = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<AudioDeviceManager>(&handler->registry());
    }
    void TearDown() override
    {
        // The manager was given a pointer to the registry inside the handler, so it has to go
        // first.
        manager.reset();
        handler.reset();
        QCoreApplication::processEvents();
        // processEvents() does not by itself deliver deferred deletions outside a running event
        // loop. Without this call, objects given to deleteLater() could live on into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void rescan()
    {
        manager->deviceEnumerator()->rescan();
        // Delivers what is already queued for this thread. The enumerator has a thread of its own,
        // so a test that needs the result still waits for it with spinUntil.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<ShutdownHandler> handler;
    std::unique_ptr<AudioDeviceManager> manager;
};

} // namespace

TEST_F(Manager, StartsWithTheDefaultsChosenAndClosed)
{
    // The count includes the added usb-mic: with it popped from the script, the unplugging test
    // sees 2.
    EXPECT_EQ(manager->inputDeviceModel()->rowCount(), 3);
    ASSERT_NE(manager->inputDevice(), nullptr);
    EXPECT_TRUE(manager->inputDevice()->isDefault());
    ASSERT_NE(manager->outputDevice(), nullptr);
    EXPECT_TRUE(manager->outputDevice()->isDefault());
    EXPECT_EQ(manager->inputState(), AudioDeviceManager::Closed);
    // -1 means that no level was set yet. It can't be mistaken for a real one, since a set level
    // stops at 0 at the bottom.
    EXPECT_EQ(manager->vadLevelWithDenoiser(), -1.0f);
    EXPECT_EQ(manager->vadLevelWithoutDenoiser(), -1.0f);
    EXPECT_EQ(manager->volumeOutputModifier(), -1.0f);
    EXPECT_FALSE(manager->pushToTalkActive());
    EXPECT_TRUE(manager->inputSendEnabled());
    EXPECT_EQ(manager->communicationDeviceModel()->rowCount(), 8);
    // Choosing the current device again does nothing.
    QSignalSpy changed(manager.get(), &AudioDeviceManager::inputDeviceChanged);
    manager->setInputDevice(manager->inputDevice());
    EXPECT_TRUE(changed.isEmpty());
    // Gives an open that was wrongly queued its chance to run before the engine is asked. Having a
    // device chosen must not start capture.
    QCoreApplication::processEvents();
    EXPECT_FALSE(at::captureOpen());
}

TEST_F(Manager, OpensBothDevicesAndRunsTheMeterOnlyWhileTheInputIsOpen)
{
    QSignalSpy ready(manager.get(), &AudioDeviceManager::inputDeviceReady);
    manager->setDecibelUpdateEnabled(true);
    // Enabling the meter is only half of the condition: the timer also waits for the input to be
    // open.
    EXPECT_FALSE(manager->decibelTimerForTesting()->isActive());
    // Chosen before the open is requested, so a single device is opened and the ready signal comes
    // once.
    manager->setInputDevice(manager->inputDeviceModel()->findDevice("usb-mic", "Microphone (USB Audio)"));
    manager->setInputOpen(true);
    manager->setOutputOpen(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager->inputState() == AudioDeviceManager::Open
            && manager->outputState() == AudioDeviceManager::Open;
    }));
    EXPECT_EQ(ready.count(), 1);
    std::string driver;
    // The engine reports which driver it opened. This shows that the chosen microphone got there
    // and not the default.
    EXPECT_TRUE(at::captureOpen(&driver));
    EXPECT_EQ(driver, "usb-mic");
    EXPECT_TRUE(manager->decibelTimerForTesting()->isActive());
    EXPECT_EQ(manager->decibelTimerForTesting()->interval(), 100);

    manager->setInputOpen(false);
    ASSERT_TRUE(spinUntil([&] { return manager->inputState() == AudioDeviceManager::Closed; }));
    // The meter is still enabled here, so it is the closed input alone that stops the timer.
    EXPECT_FALSE(manager->decibelTimerForTesting()->isActive());
    EXPECT_FALSE(at::captureOpen());
}

TEST_F(Manager, AFailingInputIsRetriedEveryFiveSeconds)
{
    // Starts from the script in force to keep its sources, and adds the refusal before the open so
    // that the first attempt already meets it.
    at::NullScript script = at::script();
    script.refuseCaptureStart = true;
    at::setScript(script);
    QSignalSpy states(manager.get(), &AudioDeviceManager::inputStateChanged);
    manager->setInputOpen(true);
    ASSERT_TRUE(spinUntil([&] { return manager->microphoneAccessDenied(); }));
    EXPECT_EQ(manager->inputState(), AudioDeviceManager::Error);
    QTimer* retry = manager->inputRetryTimerForTesting();
    EXPECT_TRUE(retry->isActive());
    EXPECT_EQ(retry->interval(), 5000);

    // The retry runs "update input device" again; the repeated Error changes no state.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Cleared for each attempt, so the record waited for below can't be one from an earlier
        // attempt.
        LogCapture::instance().clear();
        // Fires on the next pass of the event loop in place of the five-second wait. It also
        // overwrites the timer's interval, which is why 5000 is checked before the loop.
        retry->start(0);
        ASSERT_TRUE(
            spinUntil([&] { return !LogCapture::instance().withMessage("update input device").empty(); }));
        // A failed attempt must leave the timer running, or the retries would end here.
        ASSERT_TRUE(spinUntil([&] { return retry->isActive(); }));
        EXPECT_TRUE(LogCapture::instance().withMessage("input audio device state changed").empty());
    }
    // Three attempts failed, the first open and two retries, yet only the first was a change of
    // state.
    EXPECT_EQ(states.count(), 1);

    // Not wanting the device clears the refusal.
    manager->setInputOpen(false);
    EXPECT_FALSE(manager->microphoneAccessDenied());
}

TEST_F(Manager, UnpluggingTheCurrentMicrophoneFallsBackToTheDefault)
{
    AudioDevice* usb = manager->inputDeviceModel()->findDevice("usb-mic", "Microphone (USB Audio)");
    // The microphone is chosen but never opened, so its loss can only be noticed from the device
    // list, not from a broken stream.
    manager->setInputDevice(usb);
    QSignalSpy lost(manager.get(), &AudioDeviceManager::currentInputDeviceLost);
    at::NullScript script = at::script();
    script.sources.pop_back();
    at::setScript(script);
    rescan();
    ASSERT_TRUE(spinUntil([&] { return lost.count() == 1; }));
    EXPECT_EQ(manager->inputDevice(), manager->inputDeviceModel()->preferredDefaultDevice());
    EXPECT_EQ(manager->inputDeviceModel()->rowCount(), 2);
}

TEST_F(Manager, SwitchingTheOutputListOffEmptiesItAndPutsTheOutputInError)
{
    QSignalSpy lost(manager.get(), &AudioDeviceManager::currentOutputDeviceLost);
    // The list is emptied inside the call, so the checks follow without waiting for events.
    manager->setEnableOutputDeviceList(false);
    EXPECT_EQ(manager->outputDeviceModel()->rowCount(), 0);
    EXPECT_EQ(manager->outputDevice(), nullptr);
    EXPECT_EQ(lost.count(), 1);
    // Error is reported although the output was never asked to open: having no device is enough.
    EXPECT_EQ(manager->outputState(), AudioDeviceManager::Error);
    manager->setEnableOutputDeviceList(true);
    EXPECT_GT(manager->outputDeviceModel()->rowCount(), 0);
    EXPECT_EQ(manager->outputDevice(), manager->outputDeviceModel()->preferredDefaultDevice());
}

TEST_F(Manager, VoiceActivationLevels)
{
    // The effective level is the one in force: the level with denoiser while noise reduction is
    // on, the other one while it is off.
    QSignalSpy effective(manager.get(), &AudioDeviceManager::effectiveVadLevelChanged);
    QSignalSpy without(manager.get(), &AudioDeviceManager::vadLevelWithoutDenoiserChanged);
    // Noise reduction before any level: the level in force is the unset -1.
    manager->setNoiseReductionEnabled(false);
    manager->setNoiseReductionEnabled(true);
    // Both levels are still -1, yet each switch is announced.
    ASSERT_EQ(effective.count(), 2);
    EXPECT_EQ(effective.at(1).at(0).toFloat(), -1.0f);
    effective.clear();

    manager->setVadLevelWithDenoiser(0.9f);
    // 0.9 is above the upper limit and is stored as 0.85.
    EXPECT_FLOAT_EQ(manager->vadLevelWithDenoiser(), 0.85f);
    // -0.3 is raised to 0, which still differs from the unset -1 and so counts as a change.
    manager->setVadLevelWithoutDenoiser(-0.3f);
    EXPECT_EQ(manager->vadLevelWithoutDenoiser(), 0.0f) << "the first value counts even when 0";
    EXPECT_EQ(without.count(), 1);
    ASSERT_EQ(effective.count(), 1) << "only the level in force";
    EXPECT_FLOAT_EQ(effective.at(0).at(0).toFloat(), 0.85f);
    // A hair above the limit and the level already held: this must not count as a change, so the
    // effective count stays at 1.
    manager->setVadLevelWithDenoiser(0.85f + 1e-7f);
    EXPECT_EQ(effective.count(), 1);

    manager->setNoiseReductionEnabled(false);
    ASSERT_EQ(effective.count(), 2);
    // With noise reduction off, the 0 stored earlier for the other level comes into force.
    EXPECT_EQ(effective.at(1).at(0).toFloat(), 0.0f);
    // Sets whichever level is in force, here the one without denoiser. The backend receives it in
    // decibels: 0.5 becomes -15.
    manager->setVadLevel(0.5f);
    EXPECT_FLOAT_EQ(manager->vadLevelWithoutDenoiser(), 0.5f);
    EXPECT_FLOAT_EQ(manager->backend()->vadLevelDb(), -15.0f);

    manager->setVolumeOutputModifier(0.0f);
    // 0 is a valid modifier that silences the output, and must be kept apart from the unset -1.
    EXPECT_EQ(manager->volumeOutputModifier(), 0.0f);
    EXPECT_EQ(manager->backend()->outputVolume(), 0.0f);
}

TEST_F(Manager, TheTestToneFollowsTheOpenOutput)
{
    // The wish is remembered while the output is closed, and the player is made once the output
    // opens.
    manager->setPlayTestSound(true);
    EXPECT_EQ(manager->testSoundPlayerForTesting(), nullptr) << "no tone while the output is closed";
    manager->setOutputOpen(true);
    ASSERT_TRUE(spinUntil([&] { return manager->testSoundPlayerForTesting() != nullptr; }));
    EXPECT_TRUE(manager->testSoundPlayerForTesting()->isPlaying());
    manager->setPlayTestSound(false);
    EXPECT_EQ(manager->testSoundPlayerForTesting(), nullptr);
    // Switching the output drops the player; the tone comes back once the new device is open.
    manager->setPlayTestSound(true);
    // The output is still open, so the player is made inside the setter and no waiting is needed.
    ASSERT_NE(manager->testSoundPlayerForTesting(), nullptr);
    manager->setOutputDevice(manager->outputDeviceModel()->findDevice("null-output", "Null Output"));
    EXPECT_EQ(manager->testSoundPlayerForTesting(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return manager->testSoundPlayerForTesting() != nullptr; }));
}

TEST_F(Manager, ShutdownClosesBothDevicesForGood)
{
    manager->setInputOpen(true);
    manager->setOutputOpen(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager->inputState() == AudioDeviceManager::Open
            && manager->outputState() == AudioDeviceManager::Open;
    }));
    QSignalSpy completed(&handler->registry(), &ShutdownRegistry::shutdownCompleted);
    // A QPointer becomes null when its object is destroyed. It can therefore show the enumerator's
    // end after the manager has dropped its own pointer.
    QPointer<BassDeviceManager> enumerator = manager->deviceEnumerator();
    handler->shutdown();
    // Let go at once: the enumerator's own thread destroys it, so a device result that comes
    // during the shutdown must find no enumerator to rescan.
    EXPECT_EQ(manager->deviceEnumerator(), nullptr);
    // The wish to have the devices open is withdrawn at once, while the closing itself may still
    // be under way.
    EXPECT_FALSE(manager->inputOpen());
    EXPECT_FALSE(manager->outputOpen());
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(enumerator.isNull());
    // Checked right after the completion signal, which must not come before the engine has let go
    // of both devices.
    EXPECT_FALSE(at::captureOpen());
    EXPECT_FALSE(at::playbackOpen());

    // Nothing opens again: every request keeps the devices closed; the lists stay as they are.
    const int rows = manager->inputDeviceModel()->rowCount();
    LogCapture::instance().clear();
    manager->setInputOpen(true);
    manager->inputRetryTimerForTesting()->start(0);
    ASSERT_TRUE(
        spinUntil([&] { return LogCapture::instance().withMessage("update input device").size() == 2; }));
    for (const auto& record : LogCapture::instance().withMessage("update input device")) {
        // Even the explicit request to open just made is overruled after the shutdown.
        EXPECT_EQ(record.field("wantsOpen"), "no");
    }
    // There is no enumerator left to ask, so the call has to cope with that and leave the rows
    // alone.
    manager->updateDeviceList();
    EXPECT_EQ(manager->inputDeviceModel()->rowCount(), rows);
    EXPECT_FALSE(at::captureOpen());
}
