#include "qmltypes/register_all_types.h"

#include <QString>
#include <QtQml/qqml.h>

#include "appservices/popout_window.h"
#include "appservices/system_session_registration_helper.h"
#include "appservices/system_utilities.h"
#include "audio/audio_data.h"
#include "audio/audio_device.h"
#include "audio/audio_device_manager.h"
#include "audio/audio_device_model.h"
#include "audio/audio_device_proxy_model.h"
#include "audio/audio_device_type.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/bass_device_manager.h"
#include "audio/communication_device.h"
#include "audio/device_open_result.h"
#include "audio/vad_detector.h"
#include "audio/webrtc_audio_processor.h"
#include "core/build_env.h"
#include "crash/crash_reporter.h"
#include "directory/platform_subroom_model.h"
#include "media/bandwidth_manager.h"
#include "media/media_payload.h"
#include "media/media_statistics.h"
#include "media/media_stream.h"
#include "media/network_stream.h"
#include "media/stream_enums.h"
#include "media/user_input_mouse_state.h"
#include "media/vandrel_stream.h"
#include "media/video_frame_data.h"
#include "roomstate/backend_permissions.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_proxy_model.h"
#include "roomstate/company.h"
#include "roomstate/interpreter_manager.h"
#include "roomstate/media_server_info.h"
#include "roomstate/raised_hands_proxy_model.h"
#include "roomstate/room_model.h"
#include "roomstate/room_parent_chain_model.h"
#include "roomstate/room_proxy_model.h"
#include "roomstate/shutdown_reason.h"
#include "roomstate/subroom_model.h"
#include "roomstate/subroom_proxy_model.h"
#include "roomstate/user_model.h"
#include "roomstate/user_model_audio_info.h"
#include "roomstate/user_selector.h"
#include "roomstate/waiting_user_subroom_model.h"
#include "service/authentication_service.h"
#include "service/client_service.h"
#include "service/delayed_flag.h"
#include "service/deploy_channel.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"
#include "service/multi_factor_code.h"
#include "service/ref_counter.h"
#include "service/service_error.h"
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

void registerSystemTypes()
{
    qmlRegisterUncreatableType<SystemUtilities>(
        uri, versionMajor, versionMinor, "SystemUtilities", uncreatableReason());
    qmlRegisterType<SystemSessionRegistrationHelper>(
        uri, versionMajor, versionMinor, "SystemSessionRegistrationHelper");
    qRegisterMetaType<WId>("WId");
}

void registerShellTypes()
{
    qmlRegisterUncreatableType<CrashReporter>(
        uri, versionMajor, versionMinor, "CrashReporter", uncreatableReason());
}

void registerPopoutTypes()
{
    qmlRegisterType<PopoutWindow>(uri, versionMajor, versionMinor, "PopoutWindow");
}

void registerAudioTypes()
{
    qmlRegisterUncreatableType<WebRTCAudioProcessor>(
        uri, versionMajor, versionMinor, "WebRTCAudioProcessor", uncreatableReason());
    qmlRegisterUncreatableMetaObject(
        VADDetector::staticMetaObject, uri, versionMajor, versionMinor, "VADDetector", uncreatableReason());
    qmlRegisterUncreatableMetaObject(WebRTCAudioNoiseSuppression::staticMetaObject, uri, versionMajor,
        versionMinor, "WebRTCAudioNoiseSuppression", uncreatableReason());
    // One stage object for every engine, alive until the process ends.
    qmlRegisterSingletonInstance(
        uri, versionMajor, versionMinor, "AudioPipelineStage", new AudioPipelineStage);
    qRegisterMetaType<AudioData>("AudioData");

    // Devices: the sorted and linked views are made by QML; the lists, their devices and the
    // manager come from the application core.
    qmlRegisterType<AudioDeviceProxyModel>(uri, versionMajor, versionMinor, "AudioDeviceProxyModel");
    qmlRegisterType<LinkedAudioDeviceProxyModel>(
        uri, versionMajor, versionMinor, "LinkedAudioDeviceProxyModel");
    qmlRegisterUncreatableType<AudioDevice>(
        uri, versionMajor, versionMinor, "AudioDevice", uncreatableReason());
    qmlRegisterUncreatableType<AudioDeviceManager>(
        uri, versionMajor, versionMinor, "AudioDeviceManager", uncreatableReason());
    qmlRegisterUncreatableType<AudioDeviceModel>(
        uri, versionMajor, versionMinor, "AudioDeviceModel", uncreatableReason());
    qRegisterMetaType<AudioDeviceType>("AudioDeviceType");
    qRegisterMetaType<audio::DeviceOpenResult>("audio::DeviceOpenResult");
    qRegisterMetaType<CommunicationDevice::Type>("CommunicationDevice::Type");
    qRegisterMetaType<QList<CommunicationDevice::Type>>("QList<CommunicationDevice::Type>");
    qRegisterMetaType<BassDeviceManager::Device>("AudioDeviceInfo");
}

template <typename T> void creatable(const char* name)
{
    qmlRegisterType<T>(uri, versionMajor, versionMinor, name);
}

template <typename T> void uncreatable(const char* name)
{
    qmlRegisterUncreatableType<T>(uri, versionMajor, versionMinor, name, uncreatableReason());
}

void enumNamespace(const QMetaObject& metaObject, const char* name)
{
    qmlRegisterUncreatableMetaObject(metaObject, uri, versionMajor, versionMinor, name, uncreatableReason());
}

// The client program: the build environment its build information reports.
void registerClientProgramTypes()
{
    enumNamespace(BuildEnv::staticMetaObject, "BuildEnv");
    qRegisterMetaType<BuildEnv::Type>("BuildEnv::Type");
}

// Room state, the media records and enumerations, and the directory's subroom lists.
void registerRoomStateTypes()
{
    creatable<ChatLanguageProxyModel>("ChatLanguageProxyModel");
    creatable<ChatMasterProxyModel>("ChatMasterProxyModel");
    creatable<ChatProxyModel>("ChatProxyModel");
    creatable<CompanyProxyModel>("CompanyProxyModel");
    creatable<RaisedHandsProxyModel>("RaisedHandsProxyModel");
    creatable<RoomParentChainModel>("RoomParentChainModel");
    creatable<RoomProxyModel>("RoomProxyModel");
    creatable<SubroomProxyModel>("SubroomProxyModel");
    creatable<UserModelAudioInfo>("UserModelAudioInfo");
    creatable<UserProxyModel>("UserProxyModel");
    creatable<UserSelector>("UserSelector");
    creatable<UserSortProxyModel>("UserSortProxyModel");
    creatable<WaitingUserSubroomModel>("WaitingUserSubroomModel");
    creatable<PlatformSubroomProxyModel>("PlatformSubroomProxyModel");

    uncreatable<BackendPermissions>("BackendPermissions");
    uncreatable<ChatLanguageModel>("ChatLanguageModel");
    uncreatable<ChatModel>("ChatModel");
    uncreatable<ChatMsg>("ChatMsg");
    uncreatable<Company>("Company");
    uncreatable<InterpreterManager>("InterpreterManager");
    uncreatable<Room>("Room");
    uncreatable<RoomModel>("RoomModel");
    uncreatable<Subroom>("Subroom");
    uncreatable<SubroomModel>("SubroomModel");
    uncreatable<User>("User");
    uncreatable<UserCapabilities>("UserCapabilities");
    uncreatable<UserModel>("UserModel");
    uncreatable<UserState>("UserState");
    uncreatable<BandwidthManager>("BandwidthManager");
    uncreatable<MediaStream>("MediaStream");
    uncreatable<PlatformSubroomModel>("PlatformSubroomModel");

    enumNamespace(ChatMsgType::staticMetaObject, "ChatMsgType");
    enumNamespace(UserBandwidthMode::staticMetaObject, "UserBandwidthMode");
    enumNamespace(UserHandState::staticMetaObject, "UserHandState");
    enumNamespace(StreamContent::staticMetaObject, "StreamContent");
    enumNamespace(StreamDir::staticMetaObject, "StreamDir");
    enumNamespace(StreamQuality::staticMetaObject, "StreamQuality");
    enumNamespace(StreamState::staticMetaObject, "StreamState");
    enumNamespace(UserSource::staticMetaObject, "UserSource");

    qRegisterMetaType<BackendPermissionsInfo>("BackendPermissionsInfo");
    qRegisterMetaType<ChatMsgInfo>("ChatMsgInfo");
    qRegisterMetaType<MediaStreamInfo>("MediaStreamInfo");
    qRegisterMetaType<RoomInfo>("RoomInfo");
    qRegisterMetaType<SubroomInfo>("SubroomInfo");
    qRegisterMetaType<UserInfo>("UserInfo");
    qRegisterMetaType<CompanyInfo>("CompanyInfo");
    qRegisterMetaType<const Subroom*>("const Subroom*");
    qRegisterMetaType<MediaStream*>("MediaStream*");
    qRegisterMetaType<QList<CompanyInfo>>("QList<CompanyInfo>");
    qRegisterMetaType<QList<MediaStreamInfo>>("QList<MediaStreamInfo>");
    qRegisterMetaType<QList<Room*>>("QList<Room*>");
    qRegisterMetaType<QList<RoomInfo>>("QList<RoomInfo>");
    qRegisterMetaType<QList<StreamContent::Type>>("QList<StreamContent::Type>");
    qRegisterMetaType<QList<User*>>("QList<User*>");
    qRegisterMetaType<BandwidthManager::Mode>("BandwidthManager::Mode");
    qRegisterMetaType<RoomFeature>("RoomFeature");
    qRegisterMetaType<ShutdownReason>("ShutdownReason");
    qRegisterMetaType<StreamContent::Type>("StreamContent::Type");
    qRegisterMetaType<StreamDir::Type>("StreamDir::Type");
    qRegisterMetaType<StreamState::Type>("StreamState::Type");
    qRegisterMetaType<UserBandwidthMode::Mode>("UserBandwidthMode::Mode");
    qRegisterMetaType<UserHandState::State>("UserHandState::State");
    qRegisterMetaType<UserPermissionType>("UserPermissionType");
    qRegisterMetaType<User::AudioDownstreamState>("User::AudioDownstreamState");
}

// Service connection: the demand and flicker helpers, the error codes and the log-in's enumerations.
void registerServiceTypes()
{
    creatable<DelayedFlag>("DelayedFlag");
    creatable<RefCounterScopedGuard>("RefCounterScopedGuard");
    creatable<ServiceError>("ServiceError");
    uncreatable<AuthenticationService>("AuthenticationService");
    uncreatable<ClientService>("ClientService");
    uncreatable<DeployChannelModel>("DeployChannelModel");
    uncreatable<RefCounter>("RefCounter");
    enumNamespace(DeployChannel::staticMetaObject, "DeployChannel");
    enumNamespace(MultiFactorCode::staticMetaObject, "MultiFactorCode");

    qRegisterMetaType<ErrorInfo>("ErrorInfo");
    qRegisterMetaType<QList<ErrorInfo>>("QList<ErrorInfo>");
    qRegisterMetaType<GrpcSharedChannel>("GrpcSharedChannel");
    qRegisterMetaType<GrpcSharedChannel>("std::shared_ptr<grpc::Channel>");
    qRegisterMetaType<AuthenticationService::AuthenticationCode>("AuthenticationService::AuthenticationCode");
    qRegisterMetaType<DeployChannel::Channel>("DeployChannel::Channel");
    qRegisterMetaType<MultiFactorCode::Type>("MultiFactorCode::Type");
    qRegisterMetaType<ServiceError::Code>("ServiceError::Code");
}

// The user stream's records that cross threads in queued signals.
void registerUserStreamTypes()
{
    qRegisterMetaType<MediaServerInfo>("MediaServerInfo");
    qRegisterMetaType<QList<MediaServerInfo>>("QList<MediaServerInfo>");
}

void registerMediaTransportTypes()
{
    qmlRegisterType<MediaStatistics>(uri, versionMajor, versionMinor, "MediaStatistics");
    qmlRegisterUncreatableType<NetworkStream>(
        uri, versionMajor, versionMinor, "NetworkStream", uncreatableReason());
    qmlRegisterUncreatableType<VandrelStream>(
        uri, versionMajor, versionMinor, "VandrelStream", uncreatableReason());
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
    registerSystemTypes();
    registerShellTypes();
    registerPopoutTypes();
    registerAudioTypes();
    registerRoomStateTypes();
    registerServiceTypes();
    registerUserStreamTypes();
    registerMediaTransportTypes();
    registerVideoTypes();
    registerClientProgramTypes();
}

} // namespace libvexo
