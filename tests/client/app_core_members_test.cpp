// AppCore's hardware records at start and its video thread pool, on the null audio back end
// (KORVANTA_AUDIO_BACKEND=null: one silent input and one output). Each test builds a core of its
// own and frees the running-instance mark after it, as the process's end would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include "app_core/app_core.h"
#include "audio/audio_device_manager.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "settings/setting.h"
#include "video/video_thread_manager.h"

namespace {

// Both tested constructors come from AppCore unchanged. Only the opening of external links is
// replaced: the constant false keeps a test run from handing a link to the desktop.
class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

// Position of the first record with `message` at or after `from`; -1 when there is none.
int indexOf(const std::vector<CapturedRecord>& records, const std::string& message, int from = 0)
{
    // `from` must not be negative, because the position is cast to an unsigned index. A start at
    // or past the end reads nothing and gives -1.
    for (int i = from; i < static_cast<int>(records.size()); ++i) {
        if (records[static_cast<std::size_t>(i)].message == message)
            return i;
    }
    return -1;
}

TEST(AppCoreMembers, HardwareIsLoggedAfterTheSingleInstanceCheckAndBeforeTheManagers)
{
    // Emptied just before the core is built, so the positions taken below refer only to what its
    // construction logs. The copy made afterwards stays fixed while later code goes on logging.
    LogCapture::instance().clear();
    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    const std::vector<CapturedRecord> records = LogCapture::instance().records();

    const int instanceCheck = indexOf(records, "initializing interprocess communication manager");
    const int start = indexOf(records, "starting hardware info logging");
    const int os = indexOf(records, "operating system info");
    const int output = indexOf(records, "audio output device");
    const int input = indexOf(records, "audio input device");
    const int end = indexOf(records, "completed hardware info logging");
    // A missing record has position -1, which would pass as "before" everything, so the first link
    // of the chain needs its own check. Later gaps fail by themselves: with start at 4 and no
    // system record, 4 < -1 is false. The check on `end` stops the test before that position is
    // used as an index.
    ASSERT_GE(instanceCheck, 0) << LogCapture::instance().dump();
    EXPECT_LT(instanceCheck, start);
    EXPECT_LT(start, os);
    EXPECT_LT(os, output);
    EXPECT_LT(output, input);
    EXPECT_LT(input, end);
    ASSERT_GE(end, 0) << LogCapture::instance().dump();
    // Video cards come after the audio devices (a machine without DRM devices has none).
    const int card = indexOf(records, "video card");
    if (card >= 0) {
        EXPECT_GT(card, input);
        EXPECT_LT(card, end);
    }
    EXPECT_TRUE(records[static_cast<std::size_t>(start)].hasField("obj"));
    EXPECT_TRUE(records[static_cast<std::size_t>(end)].hasField("obj"));

    // Every device of the engine, in its numbers' order, with whether the client may use it.
    struct Expected {
        const char* message;
        const char* name;
        const char* driver;
        const char* flags;
        const char* canUse;
    };
    const Expected expected[] = {
        { "audio output device", "No sound", "", "1", "yes" },
        { "audio output device", "Default", "", "3", "yes" },
        { "audio output device", "Null Output", "null-output", "3", "yes" },
        { "audio input device", "Default", "", "3", "yes" },
        { "audio input device", "Null Input", "null-input", "3", "yes" },
    };
    // `at` walks forward through the records. Each row takes the next record with its message
    // after the previous match, so the rows must appear in table order. With start at 10 and
    // outputs at 12, 13 and 14, the first search begins at 11 and finds 12, and the second begins
    // at 13. A row without a record gives -1 and fails the comparison with `start`.
    int at = start;
    for (const Expected& row : expected) {
        SCOPED_TRACE(std::string(row.message) + " " + row.name);
        at = indexOf(records, row.message, at + 1);
        ASSERT_GT(at, start);
        ASSERT_LT(at, end);
        const CapturedRecord& record = records[static_cast<std::size_t>(at)];
        EXPECT_EQ(record.field("name"), row.name);
        EXPECT_EQ(record.field("driver"), row.driver);
        EXPECT_EQ(record.field("can_use"), row.canUse);
        EXPECT_EQ(record.field("flags"), row.flags);
    }
    // Searching from the closing record onwards must find nothing, so no device is logged outside
    // the bracket of the two hardware messages.
    EXPECT_EQ(indexOf(records, "audio output device", end), -1);
    EXPECT_EQ(indexOf(records, "audio input device", end), -1);

    // The managers (their shutdown monitors) and the deploy channels follow the hardware records.
    int lastMonitor = -1;
    // Each search resumes one past the last hit, and the loop ends at the first -1, leaving the
    // position of the last such record. Only that last one has to follow the hardware block. With
    // no record at all, lastMonitor stays -1 and the check below fails.
    for (int i = indexOf(records, "added new tracked object"); i >= 0;
         i = indexOf(records, "added new tracked object", i + 1))
        lastMonitor = i;
    EXPECT_GT(lastMonitor, end) << LogCapture::instance().dump();
    EXPECT_GT(indexOf(records, "adding deploy channel to model"), end);

    core.reset();
    AppCore::releaseRunningInstance();
}

TEST(AppCoreMembers, VideoThreadManagerIsMadeAfterTheShutdownHandlerAndItsThreadsEndWithTheShutdown)
{
    // The instance pointer is empty before a core exists, so the manager found below was made by
    // this core's constructor.
    EXPECT_EQ(VideoThreadManager::instance(), nullptr);
    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    VideoThreadManager* manager = VideoThreadManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->parent(), core.get());

    // Children keep their creation order: after the shutdown handler, before the build information.
    const QObjectList children = core->children();
    // The child list holds non-const pointers, hence the cast; the pointer is only compared, and
    // nothing is changed through it.
    const auto indexOfChild
        = [&](const QObject* child) { return children.indexOf(const_cast<QObject*>(child)); };
    EXPECT_LT(indexOfChild(&core->shutdownHandler()), indexOfChild(manager));
    EXPECT_LT(indexOfChild(manager), indexOfChild(core->appInfo()));
    EXPECT_LT(indexOfChild(manager), indexOfChild(core->userModel()));

    // A decoder and an encoder on their threads hold the shutdown until they are gone.
    auto* decoder = new QObject;
    // Neither object gets a parent, since Qt refuses to move an object that has one to another
    // thread.
    auto* encoder = new QObject;
    manager->assignDecoderToThread(decoder);
    manager->assignEncoderToThread(encoder);
    // The threads may be deleted while events are processed further down. QPointer turns null at
    // that moment, where a plain pointer would dangle.
    QPointer<QThread> decoderThread = decoder->thread();
    QPointer<QThread> encoderThread = encoder->thread();
    ASSERT_NE(decoderThread, QThread::currentThread());
    ASSERT_NE(encoderThread, QThread::currentThread());
    EXPECT_EQ(decoderThread->objectName(), "DecoderThread");
    EXPECT_EQ(encoderThread->objectName(), "EncodingThread");
    EXPECT_TRUE(decoderThread->isRunning());
    EXPECT_TRUE(encoderThread->isRunning());

    // The spy is attached before the shutdown starts, so a completion signalled from inside the
    // call would be counted too and fail the zero check.
    QSignalSpy completed(&core->shutdownHandler(), &ShutdownHandler::shutdownCompleted);
    core->shutdown();
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 0) << "the shutdown waits for the video threads";

    // The objects live on other threads now. deleteLater posts the deletion to each object's own
    // thread, whereas a plain delete here could run while that thread is using the object.
    decoder->deleteLater();
    encoder->deleteLater();
    // The count is looked at first because wait() only notices signals that arrive during the
    // wait. A completion that had already come would otherwise cost the full ten seconds and then
    // fail.
    ASSERT_TRUE(completed.count() > 0 || completed.wait(10000));
    for (int i = 0; i < 1000 && (decoderThread || encoderThread); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The null test has to come first, as it guards the call behind it. A thread that is already
    // deleted and one that has finished but still exists are both accepted.
    EXPECT_TRUE(decoderThread.isNull() || decoderThread->isFinished());
    EXPECT_TRUE(encoderThread.isNull() || encoderThread->isFinished());

    core.reset();
    EXPECT_EQ(VideoThreadManager::instance(), nullptr);
    AppCore::releaseRunningInstance();
}

TEST(AppCoreMembers, TheVideoDeviceListAndTheCameraAccessTakeTheirPlaces)
{
    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    const QObjectList children = core->children();
    const auto indexOfChild = [&](const QObject* child) { return children.indexOf(const_cast<QObject*>(child)); };
    // Children keep their creation order.
    const QObject* order[] = { VideoThreadManager::instance(), core->videoDeviceManager(), core->streamManager(),
        core->appInfo(), core->deployChannelModel(), core->cameraAccessManager() };
    // Comparing neighbours is enough to prove the whole order: six entries give five pairs, and
    // the bound i + 1 keeps the last comparison inside the array.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(order[i]->metaObject()->className());
        // An object that is not a child has index -1, which would count as smaller than any real
        // position. The last entry needs no such check, because -1 can never be greater than its
        // predecessor's index.
        ASSERT_GE(indexOfChild(order[i]), 0);
        EXPECT_LT(indexOfChild(order[i]), indexOfChild(order[i + 1]));
    }
    EXPECT_EQ(CameraAccessManager::instance(), core->cameraAccessManager());
    // The lookup by property name must give the same object as the getter. It depends on the
    // property being declared under exactly this name and type.
    EXPECT_EQ(core->property("videoDeviceManager").value<VideoDeviceManager*>(), core->videoDeviceManager());
    EXPECT_NE(core->videoDeviceManager()->getDeviceById(QStringLiteral("region")), nullptr);
    core.reset();
    EXPECT_EQ(CameraAccessManager::instance(), nullptr);
    AppCore::releaseRunningInstance();
}

TEST(AppCoreMembers, AudioDeviceManagerComesFirstAndTheShutdownWaitsForClosedDevices)
{
    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);
    AudioDeviceManager* audio = core->audioDeviceManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->parent(), core.get());
    EXPECT_EQ(core->property("audioDeviceManager").value<AudioDeviceManager*>(), audio);
    // The first of the managers: before the client service.
    const QObjectList children = core->children();
    const auto indexOfChild
        = [&](const QObject* child) { return children.indexOf(const_cast<QObject*>(child)); };
    EXPECT_LT(indexOfChild(audio), indexOfChild(core->clientService()));

    // The auto-connect switch follows the stored setting and is stored when it changes.
    Setting* stored = core->coreSettings()->setting(QStringLiteral("CommunicationDeviceAutoConnectEnabled"));
    ASSERT_NE(stored, nullptr);
    // Set before the binding, so the binding has a known value to carry over to the model. The spy
    // below is also attached first, to catch the request made while binding.
    stored->setValue(false);
    CommunicationDeviceModel* devices = audio->communicationDeviceModel();
    QSignalSpy requests(devices, &CommunicationDeviceModel::requestEnableAutoConnect);
    core->bindCommunicationDeviceAutoConnect();
    EXPECT_FALSE(devices->autoConnectEnabled());
    EXPECT_EQ(requests.count(), 1) << "one request at start";
    // This is the opposite direction: a change made in the model has to reach the stored setting.
    devices->setAutoConnectEnabled(true);
    EXPECT_TRUE(stored->value().toBool());

    // An open output holds the shutdown until the engine reports it closed.
    audio->setOutputOpen(true);
    QSignalSpy opened(audio, &AudioDeviceManager::outputDeviceReady);
    ASSERT_TRUE(opened.count() > 0 || opened.wait(10000));
    // The back end itself must confirm the open output. Otherwise the closed state checked at
    // completion could belong to an output that had never been opened.
    ASSERT_TRUE(audioengine::testing::playbackOpen());
    QSignalSpy completed(&core->shutdownHandler(), &ShutdownHandler::shutdownCompleted);
    // The state is sampled inside the completion signal. Reading it after the wait would also
    // accept an output that closed only after the shutdown had been declared complete.
    bool closedAtCompletion = false;
    QObject::connect(&core->shutdownHandler(), &ShutdownHandler::shutdownCompleted,
        [&] { closedAtCompletion = !audioengine::testing::playbackOpen(); });
    core->shutdown();
    ASSERT_TRUE(completed.count() > 0 || completed.wait(10000));
    EXPECT_TRUE(closedAtCompletion);
    // The audio manager lives on until the core is destroyed, but its enumerator must already be
    // gone after the shutdown.
    EXPECT_EQ(audio->deviceEnumerator(), nullptr);

    core.reset();
    AppCore::releaseRunningInstance();
}

} // namespace
