/*
 * Fills Qt's process-wide type tables with the client's native classes, so that QML documents can
 * name them and signals and variants can carry their values. registerAllTypes runs one function
 * per area. Between them, these make classes that documents may create, classes and enum
 * namespaces they may only refer to, singletons, and value types known by a string. The QML
 * registrations share one module name, version and refusal text. No result is checked or returned:
 * engines read the tables when they load a document, so the whole run has to come before the first
 * import.
 */
#include "qmltypes/register_all_types.h"

#include <QQmlEngine>
#include <QString>
#include <QtQml/qqml.h>

#include "appmodels/clone_users_provider.h"
#include "appmodels/file_list_model.h"
#include "appmodels/notification_manager.h"
#include "appmodels/notification_proxy_model.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "appservices/gauge_histogram_metrics.h"
#include "appservices/gpu_detector.h"
#include "appservices/key_combination_listener.h"
#include "appservices/key_recorder.h"
#include "appservices/network_information.h"
#include "appservices/popout_window.h"
#include "appservices/system_session_registration_helper.h"
#include "appservices/system_utilities.h"
#include "appservices/web_lookups.h"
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
#include "audio/sound_playback.h"
#include "audio/test_call.h"
#include "audio/system_audio_capture.h"
#include "audio/vad_detector.h"
#include "audio/webrtc_audio_processor.h"
#include "base/updater.h"
#include "core/build_env.h"
#include "crash/crash_reporter.h"
#include "directory/flat_platform_room_structure_model.h"
#include "directory/flat_platform_user_model.h"
#include "directory/language_model.h"
#include "directory/meeting_manager.h"
#include "directory/platform_manager.h"
#include "directory/platform_subroom_model.h"
#include "directory/toolbox_manager.h"
#include "directory/transcription_manager.h"
#include "media/bandwidth_manager.h"
#include "media/bandwidth_meter.h"
#include "media/bandwidth_settings_selector.h"
#include "media/encoder_settings.h"
#include "media/media_payload.h"
#include "media/media_statistics.h"
#include "media/media_stream.h"
#include "media/network_stream.h"
#include "media/port_checker.h"
#include "media/proxy_manager.h"
#include "media/stream_enums.h"
#include "media/stream_manager.h"
#include "media/stream_quality_selector.h"
#include "media/upstream_handler.h"
#include "media/user_input_mouse_state.h"
#include "media/user_media.h"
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
#include "roomstate/moving_rows_model.h"
#include "segmentation/ml_background_filter_settings.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "segmentation/ml_processing_info.h"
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
#include "video/background_blur_settings.h"
#include "video/blue_video_frame_generator.h"
#include "video/capture_device_base.h"
#include "video/user_input_receiver.h"
#include "video/video_decoder.h"
#include "video/video_capture.h"
#include "video/video_device_filter_proxy_model.h"
#include "video/video_device_manager.h"
#include "video/video_encoder.h"
#include "video/video_output_adapter.h"
#include "video/video_sink_black_hole.h"
#include "video/video_size_change_limiter.h"
#include "videogrid/video_auto_grid.h"

namespace libvexo {
namespace {

// With the two version numbers below, this is what a document writes as `import qtvexo 1.0`. The
// QML registrations here all take these constants, so a change moves the whole module at once and
// breaks documents that still import the old name.
constexpr const char* uri = "qtvexo";
constexpr int versionMajor = 1;
constexpr int versionMinor = 0;

// The reason QML gives when a document tries to create a type that only native code creates.
const QString& uncreatableReason()
{
    // Built on the first call and then shared, so callers receive a reference that stays valid
    // until the process ends.
    static const QString reason = QStringLiteral("Provided by the dark side");
    return reason;
}

// The engine itself constructs the types registered as creatable, so each must be a QObject class
// with a public default constructor. FeatureManager is only named here: a document has to be given
// an instance by native code.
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

    // This is a value type, so the call adds no name to the qtvexo module. It makes the type known
    // to the meta-type system under this string, which has to match the spelling used wherever the
    // type is looked up by name.
    qRegisterMetaType<KeyframeOnDemandSettings>("KeyframeOnDemandSettings");
}

void registerSystemTypes()
{
    // Writing `SystemUtilities {}` in a document fails with the shared reason, while the name can
    // still be used as a property type or in front of an enum key.
    qmlRegisterUncreatableType<SystemUtilities>(
        uri, versionMajor, versionMinor, "SystemUtilities", uncreatableReason());
    qmlRegisterType<SystemSessionRegistrationHelper>(
        uri, versionMajor, versionMinor, "SystemSessionRegistrationHelper");
    // WId is only a typedef of an integer type, so Qt would otherwise know the values by the
    // underlying type's name. This entry lets a look-up by the text "WId" find it.
    qRegisterMetaType<WId>("WId");
}

void registerShellTypes()
{
    // A document can declare a property of type CrashReporter only because the name is in the
    // module, even though it can't make one.
    qmlRegisterUncreatableType<CrashReporter>(
        uri, versionMajor, versionMinor, "CrashReporter", uncreatableReason());
}

void registerPopoutTypes()
{
    // Each `PopoutWindow {}` element in a document makes a separate object; native code doesn't
    // have to supply one.
    qmlRegisterType<PopoutWindow>(uri, versionMajor, versionMinor, "PopoutWindow");
}

void registerAudioTypes()
{
    qmlRegisterUncreatableType<WebRTCAudioProcessor>(
        uri, versionMajor, versionMinor, "WebRTCAudioProcessor", uncreatableReason());
    // VADDetector and WebRTCAudioNoiseSuppression are registered through their static meta-objects
    // instead of as classes. That exposes their enum keys to documents and asks for no QObject
    // type or constructor.
    qmlRegisterUncreatableMetaObject(
        VADDetector::staticMetaObject, uri, versionMajor, versionMinor, "VADDetector", uncreatableReason());
    qmlRegisterUncreatableMetaObject(WebRTCAudioNoiseSuppression::staticMetaObject, uri, versionMajor,
        versionMinor, "WebRTCAudioNoiseSuppression", uncreatableReason());
    // One stage object for every engine, alive until the process ends.
    qmlRegisterSingletonInstance(
        uri, versionMajor, versionMinor, "AudioPipelineStage", new AudioPipelineStage);
    // Known only as a value: signals and variants can carry it, but a document can't name
    // AudioData as a type.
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
    qmlRegisterType<SystemAudioCapture>(uri, versionMajor, versionMinor, "SystemAudioCapture");
    qRegisterMetaType<AudioDeviceType>("AudioDeviceType");
    // The namespace is part of the registered string, so a look-up for plain "DeviceOpenResult"
    // doesn't find this entry.
    qRegisterMetaType<audio::DeviceOpenResult>("audio::DeviceOpenResult");
    qRegisterMetaType<CommunicationDevice::Type>("CommunicationDevice::Type");
    // A list is a meta-type of its own: the entry for the element type above doesn't cover the
    // list's name.
    qRegisterMetaType<QList<CommunicationDevice::Type>>("QList<CommunicationDevice::Type>");
    // The string differs from the C++ name, so look-ups by name have to say "AudioDeviceInfo".
    // Such names are shared by the whole process, and no other type can be registered under this
    // one.
    qRegisterMetaType<BassDeviceManager::Device>("AudioDeviceInfo");
}

// The client's sounds and the microphone test, made by QML.
void registerAudioPlaybackTypes()
{
    qmlRegisterType<SoundPlayback>(uri, versionMajor, versionMinor, "SoundPlayback");
    qmlRegisterType<TestCall>(uri, versionMajor, versionMinor, "TestCall");
}

// Short form of the qmlRegisterType calls written out in other functions; both have the same
// effect and can be mixed. T needs a public default constructor, and the name must start with a
// capital letter for QML to accept it as a type.
template <typename T> void creatable(const char* name)
{
    qmlRegisterType<T>(uri, versionMajor, versionMinor, name);
}

// Counterpart of creatable() for classes whose objects come from native code. T needs no default
// constructor, because the engine never constructs it; an attempt in a document ends with the text
// of uncreatableReason().
template <typename T> void uncreatable(const char* name)
{
    qmlRegisterUncreatableType<T>(uri, versionMajor, versionMinor, name, uncreatableReason());
}

// Makes the enum keys of a namespace readable in documents as the registered name, a dot and the
// key. Qt keeps the address of the meta-object, so pass a staticMetaObject, which lives as long as
// the program, and not a temporary.
void enumNamespace(const QMetaObject& metaObject, const char* name)
{
    qmlRegisterUncreatableMetaObject(metaObject, uri, versionMajor, versionMinor, name, uncreatableReason());
}

// The base library: the update client, whose status documents compare with its keys.
void registerBaseLibraryTypes()
{
    uncreatable<Updater>("Updater");
    // The class registration above gives documents the keys; this entry names the enum as a value
    // type, so that a status can travel in variants and queued signals.
    qRegisterMetaType<Updater::Status>("Updater::Status");
}

// The client program: the build environment its build information reports.
void registerClientProgramTypes()
{
    // Two entries serve the same enum: this one gives documents the keys under "BuildEnv", and the
    // next names the value type under "BuildEnv::Type". A new enum that documents read and signals
    // carry needs both.
    enumNamespace(BuildEnv::staticMetaObject, "BuildEnv");
    qRegisterMetaType<BuildEnv::Type>("BuildEnv::Type");
}

// Room state, the media records and enumerations, and the directory's subroom lists.
void registerRoomStateTypes()
{
    // Documents create these proxies and helpers for themselves. The models with similar names,
    // such as ChatModel, RoomModel and UserModel, are in the uncreatable group below, so a
    // document has to be handed those.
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
    creatable<MovingRowsModel>("MovingRowsModel");
    creatable<PlatformSubroomProxyModel>("PlatformSubroomProxyModel");

    // Documents may use objects of these classes but not make them. Without its entry, a class
    // could not be named in a property declaration, and its enum keys could not be reached through
    // the type name.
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
    // The value type that belongs to these keys, StreamQuality::Type, is registered in
    // registerMediaTransportTypes, unlike those of StreamContent, StreamDir and StreamState, which
    // are registered further down here.
    enumNamespace(StreamQuality::staticMetaObject, "StreamQuality");
    enumNamespace(StreamState::staticMetaObject, "StreamState");
    enumNamespace(UserSource::staticMetaObject, "UserSource");

    // A queued connection copies its arguments into an event before the receiver runs, so the
    // record types from here on must stay copyable. A record and a list of that record need
    // separate entries.
    qRegisterMetaType<BackendPermissionsInfo>("BackendPermissionsInfo");
    qRegisterMetaType<ChatMsgInfo>("ChatMsgInfo");
    qRegisterMetaType<MediaStreamInfo>("MediaStreamInfo");
    qRegisterMetaType<RoomInfo>("RoomInfo");
    qRegisterMetaType<SubroomInfo>("SubroomInfo");
    qRegisterMetaType<UserInfo>("UserInfo");
    qRegisterMetaType<CompanyInfo>("CompanyInfo");
    // For pointer types, only the address is copied into a queued signal or variant. The object
    // must therefore still exist when the receiver runs. The const belongs to the type: `const
    // Subroom*` and `Subroom*` are different meta-types.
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
    // The guard is creatable while RefCounter, further down, is not: a document can make its own
    // guard but has to get a counter from native code.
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
    // A second name for the same type. Look-ups by name compare text, so a signature that spells
    // out the shared pointer would not match "GrpcSharedChannel"; with both entries, either
    // spelling leads to one meta-type.
    qRegisterMetaType<GrpcSharedChannel>("std::shared_ptr<grpc::Channel>");
    qRegisterMetaType<AuthenticationService::AuthenticationCode>("AuthenticationService::AuthenticationCode");
    qRegisterMetaType<DeployChannel::Channel>("DeployChannel::Channel");
    qRegisterMetaType<MultiFactorCode::Type>("MultiFactorCode::Type");
    // ServiceError itself is a creatable QML type above; this entry covers its code as a plain
    // value, without an object around it.
    qRegisterMetaType<ServiceError::Code>("ServiceError::Code");
}

// The user stream's records that cross threads in queued signals.
void registerUserStreamTypes()
{
    // Both entries are value types only, so this function adds nothing that a document could name.
    qRegisterMetaType<MediaServerInfo>("MediaServerInfo");
    qRegisterMetaType<QList<MediaServerInfo>>("QList<MediaServerInfo>");
}

// BandwidthSettingsSelector and EncoderSettingsSelector can be created by documents, but
// StreamQualitySelector can't, and neither can EncoderSettings. Moving a class from one kind to
// the other changes who has to supply its objects.
void registerMediaTransportTypes()
{
    qmlRegisterType<BandwidthMeter>(uri, versionMajor, versionMinor, "BandwidthMeter");
    qmlRegisterType<BandwidthSettingsSelector>(uri, versionMajor, versionMinor, "BandwidthSettingsSelector");
    qmlRegisterType<EncoderSettingsSelector>(uri, versionMajor, versionMinor, "EncoderSettingsSelector");
    qmlRegisterType<MediaStatistics>(uri, versionMajor, versionMinor, "MediaStatistics");
    qmlRegisterUncreatableType<EncoderSettings>(
        uri, versionMajor, versionMinor, "EncoderSettings", uncreatableReason());
    qmlRegisterUncreatableType<NetworkStream>(
        uri, versionMajor, versionMinor, "NetworkStream", uncreatableReason());
    qmlRegisterUncreatableType<VandrelStream>(
        uri, versionMajor, versionMinor, "VandrelStream", uncreatableReason());
    qmlRegisterUncreatableType<StreamManager>(
        uri, versionMajor, versionMinor, "StreamManager", uncreatableReason());
    qmlRegisterUncreatableType<StreamQualitySelector>(
        uri, versionMajor, versionMinor, "StreamQualitySelector", uncreatableReason());
    qmlRegisterUncreatableType<UpstreamHandler>(
        uri, versionMajor, versionMinor, "UpstreamHandler", uncreatableReason());
    qmlRegisterUncreatableType<UserMedia>(uri, versionMajor, versionMinor, "UserMedia", uncreatableReason());
    // Completes the StreamQuality keys, which registerRoomStateTypes puts into the module.
    qRegisterMetaType<StreamQuality::Type>("StreamQuality::Type");
    qmlRegisterUncreatableMetaObject(
        VideoCodec::staticMetaObject, uri, versionMajor, versionMinor, "VideoCodec", uncreatableReason());
    qRegisterMetaType<VideoFrameData>("VideoFrameData");
    qRegisterMetaType<UserInputMouseState>("UserInputMouseState");
    qRegisterMetaType<MediaCodecs>("MediaCodecs");
    // These two enums belong to Qt Network. They are registered so that socket errors and state
    // changes can pass through queued connections, for example from a network thread.
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    // The class prefix is left out of the string: look-ups by name find this enum as
    // "StreamStatus", not by way of this entry as "NetworkStream::StreamStatus".
    qRegisterMetaType<NetworkStream::StreamStatus>("StreamStatus");
}

// The network check and the proxy manager.
void registerNetworkTypes()
{
    creatable<PortChecker>("PortChecker");
    uncreatable<PortCheckerChannel>("PortCheckerChannel");
    uncreatable<ProxyManager>("ProxyManager");
    // The value here is the pointer itself. A variant or queued signal that holds it neither owns
    // the checker nor keeps it alive.
    qRegisterMetaType<IPortChecker*>("IPortChecker*");
    qRegisterMetaType<PortCheckerChannel::State>("PortCheckerChannel::State");
    qRegisterMetaType<ProxyManager::Mode>("ProxyManager::Mode");
    qRegisterMetaType<ProxyManager::State>("ProxyManager::State");
    qRegisterMetaType<ProxyManager::StatusCode>("ProxyManager::StatusCode");
    // The system's network state (the one object of the process).
    qmlRegisterSingletonType<NetworkInformation>(
        uri, versionMajor, versionMinor, "NetworkInformation", [](QQmlEngine*, QJSEngine*) -> QObject* {
            // The callback runs when an engine first needs the singleton, not during registration,
            // so the object isn't requested here until a document uses it. Each engine that asks
            // receives the same instance.
            NetworkInformation* information = NetworkInformation::instance();
            // An engine takes ownership of an object returned by a singleton callback unless C++
            // ownership was set explicitly. Without this line, destroying one engine would delete
            // the process-wide object under its other users, so it has to come before the return.
            QQmlEngine::setObjectOwnership(information, QQmlEngine::CppOwnership);
            return information;
        });
}

// Generators, encoders, sinks and filters that documents make themselves stand beside device,
// decoder and frame-source classes that they only receive. The value types after them cover
// configurations, device data and enums.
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
    qmlRegisterType<VideoCapture>(uri, versionMajor, versionMinor, "VideoCapture");
    qmlRegisterType<VideoDeviceFilterProxyModel>(uri, versionMajor, versionMinor, "VideoDeviceFilterProxyModel");
    qmlRegisterUncreatableType<VideoDeviceInfo>(
        uri, versionMajor, versionMinor, "VideoDeviceInfo", uncreatableReason());
    qmlRegisterUncreatableType<VideoDeviceManager>(
        uri, versionMajor, versionMinor, "VideoDeviceManager", uncreatableReason());
    qmlRegisterUncreatableMetaObject(
        CameraPosition::staticMetaObject, uri, versionMajor, versionMinor, "CameraPosition", uncreatableReason());

    qRegisterMetaType<VideoFrameTransforms>("VideoFrameTransforms");
    qRegisterMetaType<VpxConfig::Config>("VpxConfig::Config");
    // The four entries from here use short names: CaptureDeviceBase::Status, for example, is
    // entered as plain "Status". The table is shared by the whole process, so a Status enum of
    // another class has to be registered under a different string, such as its qualified name.
    qRegisterMetaType<CaptureDeviceBase::Status>("Status");
    qRegisterMetaType<CaptureDeviceBase::ErrorType>("ErrorType");
    qRegisterMetaType<QVideoFrame::MapMode>("VideoMapMode");
    qRegisterMetaType<QVideoFrameFormat::PixelFormat>("PixelFormat");
    qRegisterMetaType<VideoDeviceInfo::Data>("VideoDeviceInfo::Data");
    // Lets a whole device list travel in one signal or variant; the entry for a single Data record
    // doesn't cover it.
    qRegisterMetaType<QList<VideoDeviceInfo::Data>>("QList<VideoDeviceInfo::Data>");
    qRegisterMetaType<VideoDeviceInfo::Type>("VideoDeviceInfo::Type");
    qRegisterMetaType<CameraPosition::Position>("CameraPosition::Position");
    qRegisterMetaType<VideoDeviceInfo::IndexT>("VideoDeviceInfo::IndexT");

    qmlRegisterType<VideoAutoGrid>(uri, versionMajor, versionMinor, "VideoAutoGrid");
    qmlRegisterType<UserInputReceiver>(uri, versionMajor, versionMinor, "UserInputReceiver");
    qmlRegisterType<BackgroundBlurSettings>(uri, versionMajor, versionMinor, "BackgroundBlurSettings");
    // BackgroundBlurSettings above is the object a document creates, while this record is a plain
    // value that can be copied into signals and variants.
    qRegisterMetaType<BackgroundBlurSettingsInfo>("BackgroundBlurSettingsInfo");
}

// The background filter's settings, their manager and what QML may ask about ML processing.
void registerSegmentationTypes()
{
    qmlRegisterSingletonType<MLProcessingInfo>(
        uri, versionMajor, versionMinor, "MLProcessingInfo", [](QQmlEngine*, QJSEngine*) -> QObject* {
            MLProcessingInfo* info = MLProcessingInfo::instance();
            // As with NetworkInformation, this keeps an engine from deleting the shared instance
            // when the engine is destroyed.
            QQmlEngine::setObjectOwnership(info, QQmlEngine::CppOwnership);
            return info;
        });
    // Documents create settings objects themselves, but their manager, registered next, has to
    // come from native code.
    qmlRegisterType<MLBackgroundFilterSettings>(
        uri, versionMajor, versionMinor, "MLBackgroundFilterSettings");
    qmlRegisterUncreatableType<MLBackgroundFilterSettingsManager>(
        uri, versionMajor, versionMinor, "MLBackgroundFilterSettingsManager", uncreatableReason());
    qRegisterMetaType<MLBackgroundFilterSettings::Config>("MLBackgroundFilterSettings::Config");
}

} // namespace

// Directory and room features: the directory, meetings, the toolbox and transcription.
void registerDirectoryTypes()
{
    // This function and the two after it stand outside the unnamed namespace. Their names
    // therefore have external linkage and must stay unique within libvexo.
    creatable<FlatPlatformRoomStructureModel>("FlatPlatformRoomStructureModel");
    creatable<FlatPlatformUserProxyModel>("FlatPlatformUserProxyModel");
    creatable<LanguageProxyModel>("LanguageProxyModel");
    creatable<MeetingProxyModel>("MeetingProxyModel");
    creatable<PlatformUserProxyModel>("PlatformUserProxyModel");
    creatable<ToolboxCardProxyModel>("ToolboxCardProxyModel");
    creatable<ToolboxOptionProxyModel>("ToolboxOptionProxyModel");

    uncreatable<FlatPlatformUserModel>("FlatPlatformUserModel");
    uncreatable<LanguageModel>("LanguageModel");
    uncreatable<Meeting>("Meeting");
    uncreatable<MeetingManager>("MeetingManager");
    uncreatable<MeetingModel>("MeetingModel");
    uncreatable<PlatformManager>("PlatformManager");
    uncreatable<PlatformUser>("PlatformUser");
    uncreatable<PlatformUserModel>("PlatformUserModel");
    uncreatable<PlatformUserRoom>("PlatformUserRoom");
    uncreatable<PlatformUserWithRoom>("PlatformUserWithRoom");
    uncreatable<ToolboxCard>("ToolboxCard");
    uncreatable<ToolboxCardModel>("ToolboxCardModel");
    uncreatable<ToolboxManager>("ToolboxManager");
    uncreatable<ToolboxOption>("ToolboxOption");
    uncreatable<ToolboxOptionModel>("ToolboxOptionModel");
    uncreatable<TranscriptionManager>("TranscriptionManager");

    enumNamespace(MeetingState::staticMetaObject, "MeetingState");
    enumNamespace(ToolboxOptionStyle::staticMetaObject, "ToolboxOptionStyle");
    enumNamespace(ToolboxOptionType::staticMetaObject, "ToolboxOptionType");

    // Each record has its own entry here and its list another one below; a new record that is sent
    // both singly and in lists needs both.
    qRegisterMetaType<MeetingInfo>("MeetingInfo");
    qRegisterMetaType<PlatformUserInfo>("PlatformUserInfo");
    qRegisterMetaType<ToolboxCardInfo>("ToolboxCardInfo");
    qRegisterMetaType<ToolboxOptionInfo>("ToolboxOptionInfo");
    qRegisterMetaType<QList<MeetingInfo>>("QList<MeetingInfo>");
    qRegisterMetaType<QList<PlatformUserInfo>>("QList<PlatformUserInfo>");
    qRegisterMetaType<QList<PlatformUserWithRoom*>>("QList<PlatformUserWithRoom*>");
    qRegisterMetaType<QList<ToolboxCardInfo>>("QList<ToolboxCardInfo>");
    qRegisterMetaType<QList<ToolboxOptionInfo>>("QList<ToolboxOptionInfo>");
    qRegisterMetaType<QSet<QString>>("QSet<QString>");
    qRegisterMetaType<MeetingState::State>("MeetingState::State");
    // Lets a variant holding this typed pointer list be converted to a QVariantList, which generic
    // code can walk without knowing the element type. It works in this direction only. Qt accepts
    // one converter for each pair of types, which is one reason to run the registration just once.
    QMetaType::registerConverter<QList<PlatformUserWithRoom*>, QVariantList>(
        [](const QList<PlatformUserWithRoom*>& list) {
            QVariantList result;
            for (PlatformUserWithRoom* item : list) {
                // Wraps the pointer, not the object, and keeps the order: a list of two users
                // becomes a QVariantList of two variants, and an empty list stays empty. The
                // result owns nothing, so the users must outlive it.
                result.append(QVariant::fromValue(item));
            }
            return result;
        });
}

// Global keys, in-app notifications, file lists, the web lookups, the graphics information and the
// metrics. The key types
// cross queued connections and by-name calls; "FieldMap" and "TagMap" are the short names of the metrics'
// maps in signal signatures.
void registerKeyAndNotificationTypes()
{
    // QML type names can't contain "::", so the metrics classes appear without their namespace:
    // metrics::EventMetrics is EventMetrics in a document. The bare name then has to be unique in
    // the module.
    creatable<metrics::CountryCode>("CountryCode");
    creatable<metrics::EventMetrics>("EventMetrics");
    creatable<metrics::GaugeMetrics>("GaugeMetrics");
    creatable<metrics::HistogramMetrics>("HistogramMetrics");
    creatable<metrics::MetricsField>("MetricsField");
    creatable<metrics::MetricsTag>("MetricsTag");
    // The only metrics class here that documents can't create; they have to be given a receiver.
    uncreatable<metrics::MetricsReceiver>("MetricsReceiver");
    creatable<metrics::RandomTesterName>("RandomTesterName");
    creatable<FileListModel>("FileListModel");
    creatable<FileListProxyModel>("FileListProxyModel");
    creatable<KeyCombinationListener>("KeyCombinationListener");
    creatable<KeyRecorder>("KeyRecorder");
    creatable<NotificationContext>("NotificationContext");
    creatable<NotificationProxyModel>("NotificationProxyModel");
    uncreatable<GPUDetector>("GPUDetector");
    uncreatable<NotificationInfo>("NotificationInfo");
    uncreatable<NotificationManager>("NotificationManager");
    uncreatable<VexoStateDebugTool>("VexoStateDebugTool");
    uncreatable<CloneUsersProvider>("CloneUsersProvider");
    enumNamespace(NotificationType::staticMetaObject, "NotificationType");

    qRegisterMetaType<Qt::Key>("Qt::Key");
    qRegisterMetaType<QList<Qt::Key>>("QList<Qt::Key>");
    qRegisterMetaType<NotificationInfo::Priority>("NotificationInfo::Priority");
    qRegisterMetaType<NotificationType::Type>("NotificationType::Type");
    // QVariantMap is already a built-in meta-type, so this and the three entries after it that
    // concern maps only add further names for existing types.
    qRegisterMetaType<QVariantMap>("FieldMap");
    qRegisterMetaType<QMap<QString, QString>>("TagMap");
    // The qualified spellings repeat the two short ones, because a look-up compares text and a
    // signature may be written with or without the namespace.
    qRegisterMetaType<QVariantMap>("metrics::FieldMap");
    qRegisterMetaType<QMap<QString, QString>>("metrics::TagMap");
}

// No group reads what another one registers, so their order here is free. A new group must be
// called from here, or documents that name its types will fail to load. A second run would
// allocate another AudioPipelineStage and try to register the list converter again.
void registerAllTypes()
{
    registerBaseLibraryTypes();
    registerApplicationServiceTypes();
    registerKeyAndNotificationTypes();
    registerSystemTypes();
    registerShellTypes();
    registerPopoutTypes();
    registerAudioTypes();
    registerAudioPlaybackTypes();
    registerRoomStateTypes();
    registerServiceTypes();
    registerUserStreamTypes();
    registerMediaTransportTypes();
    registerNetworkTypes();
    registerVideoTypes();
    registerSegmentationTypes();
    registerClientProgramTypes();
    registerDirectoryTypes();
}

} // namespace libvexo
