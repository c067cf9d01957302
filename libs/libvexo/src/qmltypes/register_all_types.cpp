#include "qmltypes/register_all_types.h"

#include <QString>
#include <QtQml/qqml.h>

#include "crash/crash_reporter.h"
#include "media/media_payload.h"
#include "media/media_statistics.h"
#include "media/network_stream.h"
#include "media/user_input_mouse_state.h"
#include "media/vandrel_stream.h"
#include "media/video_frame_data.h"
#include "settings/dyn_settings.h"
#include "settings/dyn_settings_map.h"
#include "settings/dyn_settings_map_config.h"
#include "settings/feature_manager.h"
#include "settings/keyframe_on_demand_settings.h"
#include "settings/setting.h"
#include "settings/two_way_binding.h"
#include "settings/wasm_settings.h"
#include "video/blue_video_frame_generator.h"
#include "video/capture_device_base.h"
#include "video/video_decoder.h"
#include "video/video_encoder.h"
#include "video/video_output_adapter.h"
#include "video/video_sink_black_hole.h"
#include "video/video_size_change_limiter.h"

namespace libvexo {
namespace {

constexpr const char* uri = "qtvexo";
constexpr int versionMajor = 1;
constexpr int versionMinor = 0;

// The reason QML gives when a document tries to create a type that only native code creates.
const QString& uncreatableReason()
{
    static const QString reason = QStringLiteral("Provided by the dark side");
    return reason;
}

void registerApplicationServiceTypes()
{
    qmlRegisterType<Setting>(uri, versionMajor, versionMinor, "Setting");
    // DynSettings also serves as attached properties, so that documents reach its static
    // invokables (migrateSettingsFile) on the type name.
    qmlRegisterType<DynSettings>(uri, versionMajor, versionMinor, "DynSettings");
    qmlRegisterType<DynSettingsMap>(uri, versionMajor, versionMinor, "DynSettingsMap");
    qmlRegisterType<DynSettingsMapConfig>(uri, versionMajor, versionMinor, "DynSettingsMapConfig");
    qmlRegisterType<WasmSettings>(uri, versionMajor, versionMinor, "WasmSettings");
    qmlRegisterType<TwoWayBinding>(uri, versionMajor, versionMinor, "TwoWayBinding");
    qmlRegisterUncreatableType<FeatureManager>(
        uri, versionMajor, versionMinor, "FeatureManager", uncreatableReason());

    qRegisterMetaType<KeyframeOnDemandSettings>("KeyframeOnDemandSettings");
}

void registerShellTypes()
{
    qmlRegisterUncreatableType<CrashReporter>(
        uri, versionMajor, versionMinor, "CrashReporter", uncreatableReason());
}

void registerMediaTransportTypes()
{
    qmlRegisterType<MediaStatistics>(uri, versionMajor, versionMinor, "MediaStatistics");
    qmlRegisterUncreatableType<NetworkStream>(uri, versionMajor, versionMinor, "NetworkStream", uncreatableReason());
    qmlRegisterUncreatableType<VandrelStream>(uri, versionMajor, versionMinor, "VandrelStream", uncreatableReason());
    qmlRegisterUncreatableMetaObject(
        VideoCodec::staticMetaObject, uri, versionMajor, versionMinor, "VideoCodec", uncreatableReason());
    qRegisterMetaType<VideoFrameData>("VideoFrameData");
    qRegisterMetaType<UserInputMouseState>("UserInputMouseState");
    qRegisterMetaType<MediaCodecs>("MediaCodecs");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    qRegisterMetaType<NetworkStream::StreamStatus>("StreamStatus");
}

void registerVideoTypes()
{
    qmlRegisterType<BlueVideoFrameGenerator>(uri, versionMajor, versionMinor, "BlueVideoFrameGenerator");
    qmlRegisterType<VideoEncoder>(uri, versionMajor, versionMinor, "VideoEncoder");
    qmlRegisterType<VideoOutputAdapter>(uri, versionMajor, versionMinor, "VideoOutputAdapter");
    qmlRegisterType<VideoSinkBlackHole>(uri, versionMajor, versionMinor, "VideoSinkBlackHole");
    qmlRegisterType<VideoSizeChangeLimiter>(uri, versionMajor, versionMinor, "VideoSizeChangeLimiter");
    qmlRegisterUncreatableType<CaptureDeviceBase>(
        uri, versionMajor, versionMinor, "CaptureDeviceBase", uncreatableReason());
    qmlRegisterUncreatableType<VideoDecoder>(
        uri, versionMajor, versionMinor, "VideoDecoder", uncreatableReason());
    qmlRegisterUncreatableType<VideoFrameSource>(
        uri, versionMajor, versionMinor, "VideoFrameSource", uncreatableReason());
    qmlRegisterUncreatableType<VpxConfig>(uri, versionMajor, versionMinor, "VpxConfig", uncreatableReason());

    qRegisterMetaType<VideoFrameTransforms>("VideoFrameTransforms");
    qRegisterMetaType<VpxConfig::Config>("VpxConfig::Config");
    qRegisterMetaType<CaptureDeviceBase::Status>("Status");
    qRegisterMetaType<CaptureDeviceBase::ErrorType>("ErrorType");
    qRegisterMetaType<QVideoFrame::MapMode>("VideoMapMode");
    qRegisterMetaType<QVideoFrameFormat::PixelFormat>("PixelFormat");
}

} // namespace

void registerAllTypes()
{
    registerApplicationServiceTypes();
    registerShellTypes();
    registerMediaTransportTypes();
    registerVideoTypes();
}

} // namespace libvexo
