// The audio device manager on a private PulseAudio server: a device opened by its name, the open
// sink unloaded (lost, then the default in its place), reloaded and chosen again; the lost sink
// reopened by the retry once it is back, with the test tone on it; and a plugged-in headset
// offered as one output with its companion microphone.

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "audio/audio_device_manager.h"
#include "audio/audio_device_proxy_model.h"
#include "audio/bass_audio_backend.h"
#include "audio/bass_device_manager.h"
#include "audio_test_signals.h"
#include "log_capture.h"
#include "private_pulse.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace {

class PulseManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
        handler = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<AudioDeviceManager>(&handler->registry());
    }
    void TearDown() override
    {
        manager.reset();
        handler.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    AudioDevice* outputNamed(const QString& id)
    {
        AudioDeviceModel* model = manager->outputDeviceModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->deviceAt(row)->id() == id) {
                return model->deviceAt(row);
            }
        }
        return nullptr;
    }
    void rescan() { manager->deviceEnumerator()->rescan(); }
    // Loads a module whose arguments may hold blanks (quoted as the server's argument parser wants).
    // (Run without a shell, so the quotes reach the server as written.)
    bool load(const QStringList& args)
    {
        return QProcess::execute(
                   QStringLiteral("pactl"), QStringList { QStringLiteral("load-module") } + args)
            == 0;
    }
    // The sink our one playback stream plays on ("" when none).
    std::string playingSink()
    {
        std::map<std::string, std::string> sinks;
        std::istringstream sinkLines(server.pactl({ "list", "short", "sinks" }));
        for (std::string line; std::getline(sinkLines, line);) {
            std::istringstream fields(line);
            std::string index, name;
            fields >> index >> name;
            sinks[index] = name;
        }
        std::istringstream inputLines(server.pactl({ "list", "short", "sink-inputs" }));
        for (std::string line; std::getline(inputLines, line);) {
            std::istringstream fields(line);
            std::string index, sink;
            fields >> index >> sink;
            return sinks[sink];
        }
        return {};
    }
    PrivatePulse server;
    std::unique_ptr<ShutdownHandler> handler;
    std::unique_ptr<AudioDeviceManager> manager;
};

} // namespace

TEST_F(PulseManager, OpensByNameLosesTheUnloadedSinkAndTakesItBack)
{
    const std::string module = server.loadModule(
        "module-null-sink", "sink_name=korvanta_c rate=48000 sink_properties=device.description=Spare");
    ASSERT_FALSE(module.empty());
    rescan();
    ASSERT_TRUE(spinUntil([&] { return outputNamed("korvanta_c") != nullptr; }));

    // Found by its name alone, as a stored device whose id changed.
    AudioDevice* spare = manager->outputDeviceModel()->findDevice("gone-id", "Spare");
    ASSERT_EQ(spare, outputNamed("korvanta_c"));
    manager->setOutputDevice(spare);
    manager->setOutputOpen(true);
    ASSERT_TRUE(spinUntil([&] { return manager->outputState() == AudioDeviceManager::Open; }));
    EXPECT_EQ(playingSink(), "korvanta_c");

    QSignalSpy states(manager.get(), &AudioDeviceManager::outputStateChanged);
    QSignalSpy lost(manager.get(), &AudioDeviceManager::currentOutputDeviceLost);
    QSignalSpy results(manager->backend(), &BassAudioBackend::outputDeviceStateChanged);
    LogCapture::instance().clear();
    ASSERT_TRUE(server.unloadModule(module));
    ASSERT_TRUE(spinUntil([&] { return lost.count() == 1; }));
    EXPECT_EQ(LogCapture::instance().withMessage("Lost playback device").size(), 1u);
    ASSERT_GE(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).value<AudioDeviceManager::State>(), AudioDeviceManager::Error);
    // The default takes the lost sink's place and opens.
    ASSERT_NE(manager->outputDevice(), nullptr);
    EXPECT_TRUE(manager->outputDevice()->isDefault());
    ASSERT_TRUE(spinUntil([&] { return manager->outputState() == AudioDeviceManager::Open; }));

    // Loaded again, the sink is listed again and opens when chosen.
    ASSERT_FALSE(server
                     .loadModule("module-null-sink",
                         "sink_name=korvanta_c rate=48000 sink_properties=device.description=Spare")
                     .empty());
    rescan();
    ASSERT_TRUE(spinUntil([&] { return outputNamed("korvanta_c") != nullptr; }));
    manager->setOutputDevice(outputNamed("korvanta_c"));
    ASSERT_TRUE(spinUntil(
        [&] { return manager->outputState() == AudioDeviceManager::Open && playingSink() == "korvanta_c"; }));
}

TEST_F(PulseManager, TheRetryReopensALostSinkOnceItIsBackWithTheTestTone)
{
    const std::string sinkArgs = "sink_name=korvanta_c rate=48000 sink_properties=device.description=Spare";
    const std::string module = server.loadModule("module-null-sink", sinkArgs);
    ASSERT_FALSE(module.empty());
    rescan();
    ASSERT_TRUE(spinUntil([&] { return outputNamed("korvanta_c") != nullptr; }));
    AudioDevice* spare = outputNamed("korvanta_c");
    manager->setOutputDevice(spare);
    manager->setPlayTestSound(true);
    manager->setOutputOpen(true);
    ASSERT_TRUE(spinUntil([&] {
        return manager->testSoundPlayerForTesting() != nullptr
            && manager->outputState() == AudioDeviceManager::Open;
    }));
    EXPECT_EQ(playingSink(), "korvanta_c");

    // The lists stay as they are while the sink goes and comes back: the lost sink stays the
    // chosen device, so the retry, not the rescan's default, decides what opens.
    BassDeviceManager* enumerator = manager->deviceEnumerator();
    enumerator->holdRescans();
    QTimer* retry = manager->outputRetryTimerForTesting();
    QSignalSpy states(manager.get(), &AudioDeviceManager::outputStateChanged);
    QSignalSpy lost(manager.get(), &AudioDeviceManager::currentOutputDeviceLost);
    QSignalSpy results(manager->backend(), &BassAudioBackend::outputDeviceStateChanged);
    LogCapture::instance().clear();
    ASSERT_TRUE(server.unloadModule(module));
    ASSERT_TRUE(
        spinUntil([&] { return !LogCapture::instance().withMessage("Lost playback device").empty(); }));
    ASSERT_TRUE(spinUntil([&] { return states.count() >= 1; }));
    // The open's own result may still be on its way when the sink goes: look for the loss.
    ASSERT_TRUE(spinUntil([&] {
        return std::any_of(results.begin(), results.end(), [](const QList<QVariant>& args) {
            return args.at(0).value<audio::DeviceOpenResult>() == audio::DeviceLost;
        });
    }));
    EXPECT_EQ(states.at(0).at(0).value<AudioDeviceManager::State>(), AudioDeviceManager::Error);
    EXPECT_EQ(manager->testSoundPlayerForTesting(), nullptr) << "the tone went with the device";
    // The immediate new request for the lost sink closes what is left of it and fails: its Error
    // arms the retry again.
    ASSERT_TRUE(spinUntil([&] {
        return !LogCapture::instance().withMessage("no output device match found").empty()
            && retry->isActive();
    })) << LogCapture::instance().dump();
    EXPECT_EQ(manager->outputState(), AudioDeviceManager::Error);
    EXPECT_EQ(retry->interval(), AudioDeviceManager::retryIntervalMs);
    EXPECT_EQ(manager->outputDevice(), spare);

    // Loaded again; the retry, fired now instead of in five seconds, reopens it.
    ASSERT_FALSE(server.loadModule("module-null-sink", sinkArgs).empty());
    retry->start(0);
    ASSERT_TRUE(spinUntil([&] {
        return manager->outputState() == AudioDeviceManager::Open
            && manager->testSoundPlayerForTesting() != nullptr;
    }));
    EXPECT_EQ(playingSink(), "korvanta_c");
    // Error at the loss (the close of what is left of the sink may show as Closed on the way), and
    // Open only through the retry.
    std::vector<AudioDeviceManager::State> seen;
    for (const QList<QVariant>& args : states) {
        seen.push_back(args.at(0).value<AudioDeviceManager::State>());
    }
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), AudioDeviceManager::Error);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), AudioDeviceManager::Open), 1);
    EXPECT_EQ(seen.back(), AudioDeviceManager::Open);

    // The tone is what the reloaded sink plays: its monitor hears 440 Hz.
    const QString heardPath = QString::fromStdString(server.dir() + "/heard.raw");
    QProcess parec;
    parec.setStandardOutputFile(heardPath);
    parec.start(QStringLiteral("parec"),
        { QStringLiteral("--device=korvanta_c.monitor"), QStringLiteral("--format=float32le"),
            QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"),
            QStringLiteral("--latency-msec=20") });
    ASSERT_TRUE(parec.waitForStarted());
    const qint64 half = qint64(48000 / 2) * qint64(sizeof(float));
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(heardPath).size() >= 2 * half; }));
    parec.terminate();
    ASSERT_TRUE(parec.waitForFinished());
    QFile file(heardPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<float> heard(static_cast<std::size_t>(half) / sizeof(float));
    std::memcpy(heard.data(), bytes.constData() + bytes.size() - half, static_cast<std::size_t>(half));
    EXPECT_GT(testsignals::rms(heard), 0.05);
    EXPECT_NEAR(testsignals::frequency(heard, 48000), 440.0, 5.0);

    // Let go, the rescan finds the same sink again: nothing is lost, the device stays.
    enumerator->releaseRescans();
    rescan();
    QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 0);
    EXPECT_EQ(manager->outputDevice(), outputNamed("korvanta_c"));
    EXPECT_EQ(manager->outputState(), AudioDeviceManager::Open);
}

TEST_F(PulseManager, APluggedInHeadsetIsOfferedWithItsMicrophone)
{
    LinkedAudioDeviceProxyModel linked;
    linked.setOutputDeviceModel(manager->outputDeviceModel());
    linked.setInputDeviceModel(manager->inputDeviceModel());
    QSignalSpy added(&linked, &LinkedAudioDeviceProxyModel::outputDeviceAdded);
    // The microphone first: the output row appears once its companion is there.
    ASSERT_TRUE(
        load({ "module-null-source", "source_name=hs_mic", R"x(description="Microphone (Jabra Evolve)")x" }));
    ASSERT_TRUE(load({ "module-null-sink", "sink_name=hs", "rate=48000",
        R"(sink_properties="device.description='Speaker (Jabra Evolve)'")" }));
    rescan();
    ASSERT_TRUE(spinUntil([&] { return added.count() >= 1; }));
    AudioDevice* headset = added.at(0).at(0).value<AudioDevice*>();
    EXPECT_EQ(headset->id(), "hs");
    EXPECT_TRUE(headset->isLikelyHeadset()) << "a headset word in its name";
    AudioDevice* companion = linked.getCompanionInputDevice(headset);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->id(), "hs_mic");
}
