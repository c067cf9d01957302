// The device list: merging by unique name (custom lists), the real sources (cameras, the V4L2
// software cameras, screens, the region, windows), legacy mode, and the filter proxy over it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <linux/videodev2.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "spin_until.h"
#include "video/v4l2_discovery_v4l2.h"
#include "video/video_device_filter_proxy_model.h"
#include "video/video_device_manager.h"

namespace {

// Drives the device manager and its filter proxy with sources that the tests control. Main builds
// a folder with two device nodes and sets this pointer to it before the tests run; the fixture
// then installs hooks for the Qt cameras, the windows and the V4L2 query. A refresh gathers
// entries from these sources and merges them into rows by unique name, while the window discovery
// runs on a thread of its own. Tests therefore fill the lists first, create a manager, and wait
// until its first discovery has ended. The proxy tests switch the real sources off and feed lists
// directly, so that just their own rows are filtered and sorted.
QTemporaryDir* deviceDir = nullptr;

// An empty name is replaced by the unique name, so an entry given as "flag" with the name "" sorts
// and shows as "flag".
VideoDeviceInfo::Data entry(VideoDeviceInfo::Type type, const QString& uniqueName,
    VideoDeviceInfo::IndexT index = 0, const QString& name = QString(),
    CameraPosition::Position position = CameraPosition::Unspecified)
{
    VideoDeviceInfo::Data data;
    data.type = type;
    data.uniqueName = uniqueName;
    data.index = index;
    data.name = name.isEmpty() ? uniqueName : name;
    data.position = position;
    return data;
}

// The struct starts zeroed and the copy stops one byte short of the field, so the card always ends
// in a NUL. The two flags are what makes the node count as a camera.
QByteArray queryAnswer(const char* card)
{
    v4l2_capability capability {};
    std::strncpy(reinterpret_cast<char*>(capability.card), card, sizeof(capability.card) - 1);
    capability.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    return QByteArray(reinterpret_cast<const char*>(&capability), sizeof(capability));
}

QStringList uniqueNames(const VideoDeviceManager& manager)
{
    QStringList names;
    for (const VideoDeviceInfo* device : manager.devices()) {
        names << device->uniqueName();
    }
    return names;
}

// The manager with sources of the test's own: Qt cameras and windows as the test says, the V4L2
// folder holding one USB camera (with a persistent name) and one software camera.
class DeviceManagerTest : public ::testing::Test {
protected:
    // The hooks have to be in place before a manager is constructed, since its construction
    // already starts a discovery.
    void SetUp() override
    {
        VideoDeviceManager::setCameraEntriesForTesting([this] { return qtCameras; });
        VideoDeviceManager::setWindowDiscoveryForTesting([this] {
            // Runs on the discovery's thread. It first reports that the discovery is under way and
            // then holds it until the test opens the gate, so a test can act while a discovery is
            // surely running.
            if (blockDiscovery) {
                discoveryEntered.release();
                discoveryGate.acquire();
            }
            return windows;
        });
        // Matches on the end of the path because the nodes lie in a temporary folder. A node
        // without an answer is not listed.
        v4l2Discovery::setQueryForTesting([](const QString& node) -> std::optional<QByteArray> {
            if (node.endsWith(QLatin1String("video0"))) {
                return queryAnswer("USB Cam");
            }
            if (node.endsWith(QLatin1String("video1"))) {
                return queryAnswer("Soft Cam");
            }
            return std::nullopt;
        });
        qtCameras
            = { entry(VideoDeviceInfo::Camera, QStringLiteral("/dev/video0"), 0, QStringLiteral("USB Cam")) };
    }
    // The hooks are static and their lambdas hold this fixture, so they must go before it is
    // destroyed.
    void TearDown() override
    {
        VideoDeviceManager::setCameraEntriesForTesting({});
        VideoDeviceManager::setWindowDiscoveryForTesting({});
        v4l2Discovery::setQueryForTesting({});
    }
    // Waits for the discovery begun by the constructor, so that a test's own refresh is not
    // swallowed by it. The check is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
    std::unique_ptr<VideoDeviceManager> settledManager()
    {
        auto manager = std::make_unique<VideoDeviceManager>();
        EXPECT_TRUE(spinUntil([&] { return !manager->isDiscoveryRunning(); }));
        return manager;
    }
    // The number in the name is the node's position in the sorted node list. video1 comes second
    // there, hence 1.
    static QString softCam() { return QStringLiteral("korvanta:/virtualcamera//1/Soft Cam"); }
    static QString screenName(int i)
    {
        return QStringLiteral("#%1 - %2").arg(i).arg(QGuiApplication::screens()[i]->name());
    }

    // Read anew by the hook at a refresh, so a test changes the list first and refreshes
    // afterwards.
    QList<VideoDeviceInfo::Data> qtCameras;
    QList<VideoDeviceInfo::Data> windows;
    bool blockDiscovery = false;
    // The hook releases this one and the test waits on it; with the gate below it is the other way
    // round.
    QSemaphore discoveryEntered;
    QSemaphore discoveryGate;
};

TEST_F(DeviceManagerTest, RealSourcesInTheirOrder)
{
    // Set before the manager exists, because the window must be there when the first discovery
    // runs.
    windows = { entry(
        VideoDeviceInfo::Application, QStringLiteral("4242"), 4242, QStringLiteral("Editor - notes")) };
    auto manager = settledManager();
    EXPECT_EQ(manager->refreshTimer().interval(), VideoDeviceManager::refreshIntervalMs);
    EXPECT_TRUE(manager->refreshTimer().isActive());
    // The USB camera has a persistent name, so in this mode it is left to the Qt list and the V4L2
    // source adds just the software camera. That keeps it from being listed twice.
    QStringList expected { QStringLiteral("/dev/video0"), softCam() };
    for (int i = 0; i < QGuiApplication::screens().size(); ++i) {
        expected << screenName(i);
    }
    expected << QStringLiteral("region") << QStringLiteral("4242");
    EXPECT_EQ(uniqueNames(*manager), expected) << "the first discovery lists the windows of the start-up";
    EXPECT_FALSE(manager->empty());

    VideoDeviceInfo* soft = manager->getDeviceById(softCam());
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(soft->data().api, VideoDeviceInfo::Api::V4L2);
    EXPECT_EQ(soft->name(), QStringLiteral("Soft Cam"));
    VideoDeviceInfo* region = manager->getDeviceById(QStringLiteral("region"));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->name(), QStringLiteral("Region"));
    EXPECT_EQ(region->type(), VideoDeviceInfo::Region);
    EXPECT_EQ(manager->getDeviceById(QString()), nullptr);
    EXPECT_EQ(manager->getDeviceById(QStringLiteral("REGION")), nullptr) << "case-sensitive";

    const QModelIndex first = manager->index(0, 0);
    // The role is an arbitrary one: the model hands out the device pointer for it too, not just
    // for the display role.
    EXPECT_EQ(manager->data(first, Qt::UserRole + 7).value<VideoDeviceInfo*>(), manager->devices()[0]);
    EXPECT_FALSE(manager->data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(manager->roleNames().value(Qt::DisplayRole), QByteArray("device"));
}

TEST_F(DeviceManagerTest, MergeKeepsRowsByUniqueName)
{
    auto manager = settledManager();
    // With the windows list empty, switching off these two sources clears the rows, the region
    // included. The steps below then count from an empty list.
    manager->setEnableSystemVideoDevices(false);
    manager->setEnableScreenCaptureDevices(false);
    ASSERT_TRUE(manager->empty());

    struct Step {
        const char* name;
        QList<VideoDeviceInfo::Data> list;
        QStringList rows;
        int added;
        int removed;
        // Compared only when the row existed before the step, so the numbers of the first step are
        // not used.
        int indexChanges; // of the row named "cam"
        int nameChanges; // of the row named "win"
    };
    // In the second step the camera's index goes from 0 to 3 and the window's name from Old to
    // New, one signal each and no row added or removed. In the third, "files" is appended behind
    // the "win" row that stayed. In the last, "cam" comes first in the given list but ends up
    // last: rows that stay keep their order, and new ones go to the end.
    const Step steps[] = {
        { "first list",
            { entry(VideoDeviceInfo::Camera, "cam", 0, "Cam"),
                entry(VideoDeviceInfo::Application, "win", 9, "Old") },
            { "cam", "win" }, 2, 0, 0, 0 },
        { "camera moves, window retitled, camera renamed",
            { entry(VideoDeviceInfo::Camera, "cam", 3, "New Cam"),
                entry(VideoDeviceInfo::Application, "win", 9, "New") },
            { "cam", "win" }, 0, 0, 1, 1 },
        { "one goes, one comes",
            { entry(VideoDeviceInfo::Application, "win", 9, "New"),
                entry(VideoDeviceInfo::FileSource, "files") },
            { "win", "files" }, 1, 1, 0, 0 },
        { "the camera back is a new last row",
            { entry(VideoDeviceInfo::Camera, "cam", 0), entry(VideoDeviceInfo::Application, "win", 9, "New"),
                entry(VideoDeviceInfo::FileSource, "files") },
            { "win", "files", "cam" }, 1, 0, 0, 0 },
    };
    // These clear themselves when the row object is deleted, so a later step cannot attach a spy
    // to a dead object.
    QPointer<VideoDeviceInfo> camRow;
    QPointer<VideoDeviceInfo> winRow;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // New spies are made for each step before the update, so the counts cover that step alone.
        QSignalSpy added(manager.get(), &VideoDeviceManager::deviceAdded);
        QSignalSpy removed(manager.get(), &VideoDeviceManager::deviceRemoved);
        std::unique_ptr<QSignalSpy> camIndex;
        std::unique_ptr<QSignalSpy> winName;
        if (camRow) {
            camIndex = std::make_unique<QSignalSpy>(camRow.data(), &VideoDeviceInfo::indexChanged);
        }
        if (winRow) {
            winName = std::make_unique<QSignalSpy>(winRow.data(), &VideoDeviceInfo::nameChanged);
        }
        QList<VideoDeviceInfo*> list;
        QList<QPointer<VideoDeviceInfo>> given;
        for (const auto& data : step.list) {
            // Created without a parent: the manager takes the objects over, both those that become
            // rows and those it does not need.
            list << new VideoDeviceInfo(data);
            given << list.back();
        }
        manager->updateDeviceList(list);
        EXPECT_EQ(uniqueNames(*manager), step.rows);
        EXPECT_EQ(added.count(), step.added);
        EXPECT_EQ(removed.count(), step.removed);
        if (camIndex) {
            EXPECT_EQ(camIndex->count(), step.indexChanges);
        }
        if (winName) {
            EXPECT_EQ(winName->count(), step.nameChanges);
        }
        spinUntil([] { return true; });
        // deleteLater only posts an event, and no event loop is running here to handle it. Sending
        // the deferred deletions by hand makes the check below see their result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& object : given) {
            // The null test comes first, since the object may be gone by now. An object whose name
            // was already listed does not replace the row, so it has to be deleted.
            const bool isRow = object && manager->devices().contains(object.data());
            EXPECT_TRUE(isRow || object.isNull()) << "an object that did not become a row is deleted";
        }
        if (VideoDeviceInfo* cam = manager->getDeviceById("cam")) {
            if (!camRow) {
                camRow = cam;
            }
        }
        if (VideoDeviceInfo* win = manager->getDeviceById("win")) {
            winRow = win;
        }
        // Forgets the row once the camera is unlisted, whether or not the old object still lives.
        // The camera that comes back later is a new row and must be picked up afresh.
        if (!manager->getDeviceById("cam")) {
            camRow = nullptr;
        }
    }
    const VideoDeviceInfo* win = manager->getDeviceById("win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->name(), QStringLiteral("New"));

    QSignalSpy empty(manager.get(), &VideoDeviceManager::emptyChanged);
    // Without an argument the list is built from the sources. Three rows go in this one call, yet
    // the change to empty is signalled once.
    manager->updateDeviceList();
    EXPECT_TRUE(manager->empty()) << "all switches off and no windows: nothing";
    EXPECT_EQ(empty.count(), 1);
}

TEST_F(DeviceManagerTest, ACameraRenamedUnderItsIdKeepsItsName)
{
    auto manager = settledManager();
    VideoDeviceInfo* usb = manager->getDeviceById(QStringLiteral("/dev/video0"));
    ASSERT_NE(usb, nullptr);
    QSignalSpy index(usb, &VideoDeviceInfo::indexChanged);
    QSignalSpy removed(manager.get(), &VideoDeviceManager::deviceRemoved);
    // The new camera comes first and moves the old one from index 0 to 1. The row is matched by
    // its unique name, so the same object stays and takes the new index. Its name stays too,
    // unlike that of a window, which follows its title.
    qtCameras = { entry(VideoDeviceInfo::Camera, QStringLiteral("/dev/video9"), 0, QStringLiteral("Other")),
        entry(VideoDeviceInfo::Camera, QStringLiteral("/dev/video0"), 1, QStringLiteral("Renamed")) };
    manager->updateDeviceList();
    EXPECT_EQ(manager->getDeviceById(QStringLiteral("/dev/video0")), usb);
    EXPECT_EQ(usb->name(), QStringLiteral("USB Cam"));
    EXPECT_EQ(usb->index(), 1);
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(removed.count(), 0);
}

TEST_F(DeviceManagerTest, LegacyModeListsEveryCameraByItsNode)
{
    auto manager = settledManager();
    VideoDeviceInfo* soft = manager->getDeviceById(softCam());
    VideoDeviceInfo* usbQt = manager->getDeviceById(QStringLiteral("/dev/video0"));
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(usbQt, nullptr);
    QSignalSpy changed(manager.get(), &VideoDeviceManager::enableLegacyModeChanged);
    // The rows are checked right after the call, without a wait, so the setter has to refresh the
    // list itself.
    manager->setEnableLegacyMode(true);
    EXPECT_EQ(changed.count(), 1);
    // The camera is known by the path of its persistent link, not by the node the link leads to.
    const QString byId
        = QDir(deviceDir->filePath(QStringLiteral("v4l/by-id"))).absoluteFilePath(QStringLiteral("usb-Cam"));
    EXPECT_EQ(manager->getDeviceById(QStringLiteral("/dev/video0")), nullptr);
    VideoDeviceInfo* usb = manager->getDeviceById(byId);
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->data().api, VideoDeviceInfo::Api::V4L2);
    EXPECT_EQ(manager->getDeviceById(softCam()), soft) << "the same name in both modes keeps the row";
    // Counts the USB camera and the software camera. A third would mean that the Qt entry was
    // still listed beside its V4L2 twin.
    int cameras = 0;
    for (const VideoDeviceInfo* device : manager->devices()) {
        cameras += device->type() == VideoDeviceInfo::Camera ? 1 : 0;
    }
    EXPECT_EQ(cameras, 2) << "each camera once";
    // Setting the value it already has sends no signal, so the count stays at 1.
    manager->setEnableLegacyMode(true);
    EXPECT_EQ(changed.count(), 1);
    manager->setEnableLegacyMode(false);
    EXPECT_EQ(manager->getDeviceById(byId), nullptr);
    EXPECT_NE(manager->getDeviceById(QStringLiteral("/dev/video0")), nullptr);
}

TEST_F(DeviceManagerTest, ARunningWindowDiscoverySwallowsRefreshes)
{
    auto manager = settledManager();
    const QStringList before = uniqueNames(*manager);
    windows = { entry(VideoDeviceInfo::Application, QStringLiteral("77"), 77, QStringLiteral("Mail")) };
    // Must be set before the switch below, which starts the discovery that reads it.
    blockDiscovery = true;
    manager->setEnableApplicationCaptureDevices(true);
    // Returns once the hook has been entered. From here to the release of the gate the discovery
    // cannot finish.
    discoveryEntered.acquire();
    EXPECT_TRUE(manager->isDiscoveryRunning());
    // The refresh that started the discovery has already taken the camera. This change can be seen
    // only by a later refresh, and the one in the next line is swallowed.
    qtCameras.clear();
    manager->updateDeviceList();
    EXPECT_EQ(uniqueNames(*manager), before) << "not even the camera rows change";
    // Reset before the gate opens, or the discovery started by the next refresh would block as
    // well.
    blockDiscovery = false;
    discoveryGate.release();
    ASSERT_TRUE(spinUntil([&] { return !manager->isDiscoveryRunning(); }));
    ASSERT_NE(manager->getDeviceById(QStringLiteral("77")), nullptr);
    EXPECT_NE(manager->getDeviceById(QStringLiteral("/dev/video0")), nullptr)
        << "published with the entries of the refresh that started the discovery";
    // The first refresh after the discovery has ended, and so the first to see the empty camera
    // list.
    manager->updateDeviceList();
    ASSERT_TRUE(spinUntil([&] { return !manager->isDiscoveryRunning(); }));
    EXPECT_EQ(manager->getDeviceById(QStringLiteral("/dev/video0")), nullptr);

    // Off again: the windows of that moment stay listed.
    windows.clear();
    // The source list is empty by now, so a discovery that still ran would remove the window's
    // row. That the row stays shows that the last result is being reused.
    manager->setEnableApplicationCaptureDevices(false);
    manager->updateDeviceList();
    EXPECT_NE(manager->getDeviceById(QStringLiteral("77")), nullptr);
}

// The proxy over a manager fed with custom lists.
class DeviceProxyTest : public DeviceManagerTest {
protected:
    // The source model is set after the switches are off. With no windows given, the proxy starts
    // over an empty manager.
    void SetUp() override
    {
        DeviceManagerTest::SetUp();
        manager = settledManager();
        manager->setEnableSystemVideoDevices(false);
        manager->setEnableScreenCaptureDevices(false);
        proxy.setSourceModel(manager.get());
    }
    // Hands over a complete list, not an addition: rows missing from it are removed. A name that
    // is already listed keeps its old object, so pointers to such rows stay usable.
    void feed(const QList<VideoDeviceInfo::Data>& entries)
    {
        QList<VideoDeviceInfo*> list;
        for (const auto& data : entries) {
            list << new VideoDeviceInfo(data, manager.get());
        }
        manager->updateDeviceList(list);
    }
    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            names << proxy.index(row, 0).data().value<VideoDeviceInfo*>()->uniqueName();
        }
        return names;
    }
    // Declared before the proxy, so it is destroyed after it and the proxy never outlives its
    // source.
    std::unique_ptr<VideoDeviceManager> manager;
    VideoDeviceFilterProxyModel proxy;
};

TEST_F(DeviceProxyTest, OrderByKindFrontCameraNameAndIndex)
{
    using P = CameraPosition::Position;
    // The kinds are fed out of order, so the source order cannot pass for a sorted one. Cameras,
    // screens and windows have names and indexes that disagree: the camera facing back has both
    // the lower index and the earlier name.
    feed({ entry(VideoDeviceInfo::BrokenDummy, "dummy"), entry(VideoDeviceInfo::Screen, "screen1", 1, "B"),
        entry(VideoDeviceInfo::Screen, "screen0", 0, "Z"),
        entry(VideoDeviceInfo::Application, "winB", 5, "beta"),
        entry(VideoDeviceInfo::Application, "winA", 6, "alpha"),
        entry(VideoDeviceInfo::Camera, "camBack", 0, "A", P::BackFace),
        entry(VideoDeviceInfo::Camera, "camFront", 1, "Z", P::FrontFace),
        entry(VideoDeviceInfo::Region, "region"),
        entry(VideoDeviceInfo::RGBFlagGenerator, "flag", 0, "", P::FrontFace),
        entry(VideoDeviceInfo::FileSource, "files"),
        entry(VideoDeviceInfo::Application, "winSame2", 9, "same"),
        entry(VideoDeviceInfo::Application, "winSame1", 8, "same") });
    EXPECT_TRUE(shown().isEmpty()) << "no types allowed yet";

    QList<int> all;
    // Collects the numbers from the first type to the last. A type placed behind RGBFlagGenerator
    // would not be covered.
    for (int t = VideoDeviceInfo::Invalid; t <= VideoDeviceInfo::RGBFlagGenerator; ++t) {
        all << t;
    }
    proxy.setAllowedTypes(all);
    struct Row {
        VideoDeviceFilterProxyModel::SortingMode mode;
        QStringList order;
    };
    // The kind decides first, and both modes share that order. Among cameras the front one leads,
    // although its index is 1 against 0 and its name Z against A. By index screen0 precedes
    // screen1; by name screen1, named B, precedes screen0, named Z. Two windows named "same" fall
    // back to their indexes, 8 before 9. The front position of "flag" does not lift it out of its
    // kind.
    const Row rows[] = {
        { VideoDeviceFilterProxyModel::SortingMode::Index,
            { "region", "camFront", "camBack", "screen0", "screen1", "winB", "winA", "winSame1", "winSame2",
                "files", "dummy", "flag" } },
        { VideoDeviceFilterProxyModel::SortingMode::Name,
            { "region", "camFront", "camBack", "screen1", "screen0", "winA", "winB", "winSame1", "winSame2",
                "files", "dummy", "flag" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        proxy.setSortingMode(row.mode);
        EXPECT_EQ(shown(), row.order);
    }
}

TEST_F(DeviceProxyTest, FilterAndQuestions)
{
    using P = CameraPosition::Position;
    feed({ entry(VideoDeviceInfo::Camera, "front", 0, "F", P::FrontFace),
        entry(VideoDeviceInfo::Camera, "back", 1, "B", P::BackFace),
        entry(VideoDeviceInfo::Screen, "screen") });
    QSignalSpy types(&proxy, &VideoDeviceFilterProxyModel::allowedTypesChanged);
    proxy.setAllowedTypes({ VideoDeviceInfo::Camera });
    proxy.setAllowedTypes({ VideoDeviceInfo::Camera });
    EXPECT_EQ(types.count(), 1) << "an equal list changes nothing";
    // No positions have been set yet, and cameras facing either way pass. The screen is left out
    // by its type.
    EXPECT_EQ(shown(), (QStringList { "front", "back" }));

    QSignalSpy positions(&proxy, &VideoDeviceFilterProxyModel::allowedPositionsChanged);
    proxy.setAllowedPositions({ P::BackFace });
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(proxy.allowedPositions(), (QList<int> { P::BackFace }));
    EXPECT_EQ(shown(), (QStringList { "back" }));

    VideoDeviceInfo* back = manager->getDeviceById("back");
    VideoDeviceInfo* front = manager->getDeviceById("front");
    EXPECT_EQ(proxy.getFirstAvailable(back), back) << "the only row, even when it is to be skipped";
    EXPECT_EQ(proxy.indexOf(back), 0);
    EXPECT_EQ(proxy.indexOf(front), -1);
    // This device is still in the source, but the filter refuses its position. The question is
    // about the filter, not about being listed.
    EXPECT_FALSE(proxy.isValidDevice(front));
    EXPECT_FALSE(proxy.isValidDevice(nullptr));

    proxy.setAllowedPositions({ P::Unspecified, P::BackFace, P::FrontFace });
    // Without an argument the first row is returned. Given a device to skip, the next row is
    // returned instead.
    EXPECT_EQ(proxy.getFirstAvailable(), front);
    EXPECT_EQ(proxy.getFirstAvailable(front), back);

    // A device that has left the source still passes the filter.
    VideoDeviceInfo::Data gone = back->data();
    // A separate object with copied data, because the row itself leaves the manager in the next
    // line and may be deleted.
    VideoDeviceInfo detached(gone);
    feed({ entry(VideoDeviceInfo::Screen, "screen") });
    EXPECT_TRUE(proxy.isValidDevice(&detached));
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.getFirstAvailable(), nullptr);
}

} // namespace

// The order matters: the folder, its nodes and the variables must exist before the first manager,
// and the platform must be chosen before the application object is made. The folder is declared
// before the application and so is removed after it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return 1;
    }
    deviceDir = &dir;
    const QDir folder(dir.path());
    // Empty plain files are enough as nodes, since the query hook answers for them.
    for (const char* node : { "video0", "video1" }) {
        QFile file(folder.filePath(QString::fromLatin1(node)));
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
    }
    folder.mkpath(QStringLiteral("v4l/by-id"));
    // The target is relative to the folder of the link, so two steps up from v4l/by-id lead to
    // video0.
    QFile::link(QStringLiteral("../../video0"), folder.filePath(QStringLiteral("v4l/by-id/usb-Cam")));
    // The folder is read once, at the first discovery.
    qputenv("KORVANTA_VIDEO_DEVICE_DIR", dir.path().toUtf8());
    // Lets the test run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
