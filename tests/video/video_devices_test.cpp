// The device records and the V4L2 camera discovery over a device folder of the test's own, with
// QUERYCAP answered by the test.

#include <cstring>

#include <linux/videodev2.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

#include "video/v4l2_capability_v4l2.h"
#include "video/v4l2_discovery_v4l2.h"
#include "video/video_device_info.h"

namespace {

// Checks how V4L2 nodes become device records, and how those records print and signal changes. Raw
// QUERYCAP bytes are decoded first on their own; the discovery tests then go from a folder
// listing, through a query per node, to finished records. Main sets this pointer and the folder
// variable before a test runs. The discovery reads that variable once, so its tests share one
// folder instead of making their own.
QTemporaryDir* deviceDir = nullptr;

// Device capabilities other than 0 also set the flag that says the node's own field counts. With 0
// the node reports just the capabilities of the whole device. The copy may use the entire card
// field.
QByteArray answer(const char* card, std::uint32_t capabilities, std::uint32_t deviceCaps = 0)
{
    v4l2_capability raw {};
    std::strncpy(reinterpret_cast<char*>(raw.card), card, sizeof(raw.card));
    raw.capabilities = capabilities | (deviceCaps != 0 ? V4L2_CAP_DEVICE_CAPS : 0);
    raw.device_caps = deviceCaps;
    return QByteArray(reinterpret_cast<const char*>(&raw), sizeof(raw));
}

constexpr std::uint32_t camera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;

struct CapabilityRow {
    const char* name;
    QByteArray bytes;
    bool read;
    const char* card;
    bool usable;
};

TEST(V4l2Capability, TheNodesOwnCapabilitiesDecide)
{
    // Fills the 32 bytes of the card field, so no NUL ends it. The reader has to stop at the end
    // of the field, not run on into the next one.
    QByteArray unterminated = answer("", camera);
    std::memset(unterminated.data() + offsetof(v4l2_capability, card), 'A', 32);
    // The metadata row has a device that can capture video, but the node's own field lists
    // metadata and streaming, so the node is no usable camera. Capture without streaming is not
    // enough either. The short answer ends after 40 bytes, inside the card field, and is refused
    // as a whole.
    const CapabilityRow rows[] = {
        { "capture and streaming", answer("Cam", camera), true, "Cam", true },
        { "node caps over device caps", answer("Cam", camera | V4L2_CAP_META_CAPTURE, camera), true, "Cam",
            true },
        { "metadata node of a camera", answer("Cam", camera, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING),
            true, "Cam", false },
        { "multi-planar", answer("Cam", V4L2_CAP_VIDEO_CAPTURE_MPLANE | V4L2_CAP_STREAMING), true, "Cam",
            true },
        { "no streaming", answer("Cam", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE), true, "Cam", false },
        { "output only", answer("Out", V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING), true, "Out", false },
        { "card filling its field", unterminated, true, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", true },
        { "short answer", answer("Cam", camera).left(40), false, "", false },
        { "empty answer", QByteArray(), false, "", false },
    };
    for (const CapabilityRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto capability = v4l2Discovery::readCapability(row.bytes);
        // Ends the test on a mismatch. For refused rows the expected card and flag are not
        // compared.
        ASSERT_EQ(capability.has_value(), row.read);
        if (capability) {
            EXPECT_EQ(capability->card, QString::fromUtf8(row.card));
            EXPECT_EQ(capability->usableCamera, row.usable);
        }
    }
}

class V4l2Discovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = QDir(deviceDir->path());
        // The folder is shared, so from the second test on these files exist already and are
        // merely opened again. The last three names must not be taken for nodes: they lack a
        // number or the right prefix.
        for (const char* file : { "video0", "video1", "video2", "video10", "videoX", "video", "vbi0" }) {
            QFile f(dir.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // A folder with a node's name, to show that the listing goes by name and not by file type.
        dir.mkpath(QStringLiteral("video3"));
        dir.mkpath(QStringLiteral("v4l/by-id"));
        // Fails without harm when an earlier test has already made the link.
        QFile::link(
            QStringLiteral("../../video0"), dir.filePath(QStringLiteral("v4l/by-id/usb-Cam_A-video-index0")));
    }
    void TearDown() override { v4l2Discovery::setQueryForTesting({}); }

    QDir dir;
};

TEST_F(V4l2Discovery, NodesInNumberOrderOfAnyFileType)
{
    // Compared as text, video10 would come right after video1. Ordered by number it comes after
    // video3.
    const QStringList expected { dir.filePath(QStringLiteral("video0")),
        dir.filePath(QStringLiteral("video1")), dir.filePath(QStringLiteral("video2")),
        dir.filePath(QStringLiteral("video3")), dir.filePath(QStringLiteral("video10")) };
    EXPECT_EQ(v4l2Discovery::deviceFolder(), dir.path());
    EXPECT_EQ(v4l2Discovery::videoNodes(dir.path()), expected);
}

TEST_F(V4l2Discovery, CamerasWithAndWithoutPersistentNames)
{
    // video1 stands for the metadata node of the USB camera: same card, but its own capabilities
    // rule it out. video3 gives no answer. Both still take a place in the numbering of the nodes.
    v4l2Discovery::setQueryForTesting([](const QString& node) -> std::optional<QByteArray> {
        const QString name = QFileInfo(node).fileName();
        if (name == QLatin1String("video0")) {
            return answer("USB Cam A", camera, camera);
        }
        if (name == QLatin1String("video1")) {
            return answer("USB Cam A", camera, V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING);
        }
        if (name == QLatin1String("video2") || name == QLatin1String("video10")) {
            return answer("Soft Cam", camera);
        }
        return std::nullopt;
    });
    const auto record = [&](qint64 index, const char* name, const QString& unique, const char* node) {
        VideoDeviceInfo::Data d;
        d.index = index;
        d.type = VideoDeviceInfo::Camera;
        d.name = QString::fromUtf8(name);
        d.uniqueName = unique;
        d.api = VideoDeviceInfo::Api::V4L2;
        d.nodePath = dir.filePath(QString::fromLatin1(node));
        return d;
    };
    const VideoDeviceInfo::Data softFirst
        = record(2, "Soft Cam", QStringLiteral("korvanta:/virtualcamera//2/Soft Cam"), "video2");
    // The index is the position among the sorted nodes, not the number in the file name. video10
    // is the fifth of video0, 1, 2, 3 and 10, so it gets 4.
    const VideoDeviceInfo::Data softSecond
        = record(4, "Soft Cam", QStringLiteral("korvanta:/virtualcamera//4/Soft Cam"), "video10");
    const VideoDeviceInfo::Data usb = record(0, "USB Cam A",
        QDir(dir.filePath(QStringLiteral("v4l/by-id"))).absoluteFilePath("usb-Cam_A-video-index0"), "video0");

    // With false, a camera that has a persistent name is left out. With true it is listed too,
    // under the path of its link.
    EXPECT_EQ(
        v4l2Discovery::discoverVideoDevices(false), (QList<VideoDeviceInfo::Data> { softFirst, softSecond }));
    EXPECT_EQ(v4l2Discovery::discoverVideoDevices(true),
        (QList<VideoDeviceInfo::Data> { usb, softFirst, softSecond }));
}

// No hook is set here, as TearDown removed the one of the other test. The nodes are therefore
// really queried, and a failing query must drop the node without ending the discovery.
TEST_F(V4l2Discovery, NodesThatAnswerNothingAreLeftOut)
{
    // The real ioctl on files that are no devices.
    EXPECT_TRUE(v4l2Discovery::discoverVideoDevices(true).isEmpty());
}

TEST(VideoDeviceInfoTest, PrintedFormsAndChangeSignals)
{
    VideoDeviceInfo::Data camera;
    camera.index = 3;
    camera.type = VideoDeviceInfo::Camera;
    camera.name = QStringLiteral("Caméra");
    camera.uniqueName = QStringLiteral("korvanta:/virtualcamera//3/Caméra");
    camera.api = VideoDeviceInfo::Api::V4L2;
    // The printed form of a window leaves its title out, so window titles do not reach the output.
    // The expected text below holds just the id, the type and the unique name.
    VideoDeviceInfo::Data window;
    window.index = 4194305;
    window.type = VideoDeviceInfo::Application;
    window.name = QStringLiteral("secret title");
    window.uniqueName = QStringLiteral("4194305");
    VideoDeviceInfo::Data screen;
    screen.type = VideoDeviceInfo::Screen;
    screen.name = QStringLiteral("screen");
    screen.uniqueName = QStringLiteral("#0 - screen");
    const struct {
        VideoDeviceInfo::Data data;
        const char* printed;
    } rows[] = {
        { camera, "{id=3,type=1,name=Caméra,api=V4L2,uniqueName=korvanta:/virtualcamera//3/Caméra}" },
        { window, "{id=4194305,type=4,uniqueName=4194305}" },
        { screen, "{id=0,type=2,name=screen,uniqueName=#0 - screen}" },
    };
    for (const auto& row : rows) {
        std::ostringstream out;
        out << row.data;
        EXPECT_EQ(out.str(), row.printed);
    }
    VideoDeviceInfo device(screen);
    std::ostringstream out;
    // The cast gives the null pointer its type, so that the stream operator for devices is chosen.
    // It has to print a marker instead of reading through the pointer.
    out << &device << " " << static_cast<const VideoDeviceInfo*>(nullptr);
    EXPECT_EQ(out.str(),
        "VideoDeviceInfo[data={id=0,type=2,name=screen,uniqueName=#0 - screen}] VideoDeviceInfo[nullptr]");

    QSignalSpy names(&device, &VideoDeviceInfo::nameChanged);
    QSignalSpy indexes(&device, &VideoDeviceInfo::indexChanged);
    // Setting the values the device already has must not signal. Below, a name that differs only
    // in the case of one letter does count as a change.
    device.setName(QStringLiteral("screen"));
    device.setIndex(0);
    EXPECT_EQ(names.size() + indexes.size(), 0);
    device.setName(QStringLiteral("Screen"));
    device.setIndex(1);
    EXPECT_EQ(names.size(), 1);
    EXPECT_EQ(indexes.size(), 1);
    EXPECT_EQ(device.name(), QStringLiteral("Screen"));
    EXPECT_EQ(device.index(), 1);
}

} // namespace

// Sets the folder up before the tests run, since the first discovery fixes it for the whole
// process. The folder lives until main returns, so the global pointer stays valid throughout the
// tests.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return 1;
    }
    deviceDir = &dir;
    // The folder is read once, at the first discovery.
    qputenv("KORVANTA_VIDEO_DEVICE_DIR", dir.path().toUtf8());
    return RUN_ALL_TESTS();
}
