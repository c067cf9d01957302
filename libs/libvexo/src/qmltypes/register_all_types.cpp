#include "qmltypes/register_all_types.h"

#include <QString>
#include <QtQml/qqml.h>

#include "appservices/popout_window.h"
#include "appservices/system_session_registration_helper.h"
#include "appservices/system_utilities.h"
#include "audio/audio_data.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/vad_detector.h"
#include "audio/webrtc_audio_processor.h"
#include "crash/crash_reporter.h"
#include "settings/dyn_settings.h"
#include "settings/dyn_settings_map.h"
#include "settings/dyn_settings_map_config.h"
#include "settings/feature_manager.h"
#include "settings/keyframe_on_demand_settings.h"
#include "settings/setting.h"
#include "settings/two_way_binding.h"
#include "settings/wasm_settings.h"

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
    qmlRegisterUncreatableMetaObject(WebRTCAudioNoiseSuppression::staticMetaObject, uri, versionMajor, versionMinor,
                                     "WebRTCAudioNoiseSuppression", uncreatableReason());
    // One stage object for every engine, alive until the process ends.
    qmlRegisterSingletonInstance(uri, versionMajor, versionMinor, "AudioPipelineStage", new AudioPipelineStage);
    qRegisterMetaType<AudioData>("AudioData");
}

} // namespace

void registerAllTypes()
{
    registerApplicationServiceTypes();
    registerSystemTypes();
    registerShellTypes();
    registerPopoutTypes();
    registerAudioTypes();
}

} // namespace libvexo
