import QtQuick
import QtTest
import qtvexo
import KorvantaTest

// Every name of the native module as its kind of registration, the metatypes by name and the
// registrations of the component library's Qt types.
TestCase {
    id: testCase
    name: "Registration"

    readonly property string reason: "Provided by the dark side"

    // By owning subsystem, in the order of the registration table.
    readonly property var creatableTypes: [
        // service connection
        "DelayedFlag", "RefCounterScopedGuard", "ServiceError",
        // room state and participants
        "ChatLanguageProxyModel", "ChatMasterProxyModel", "ChatProxyModel", "CompanyProxyModel",
        "RaisedHandsProxyModel", "RoomParentChainModel", "RoomProxyModel", "SubroomProxyModel",
        "UserModelAudioInfo", "UserProxyModel", "UserSelector", "UserSortProxyModel", "WaitingUserSubroomModel",
        // media transport and network
        "BandwidthMeter", "BandwidthSettingsSelector", "EncoderSettingsSelector", "MediaStatistics", "PortChecker",
        // audio
        "AudioDeviceProxyModel", "LinkedAudioDeviceProxyModel", "SoundPlayback", "SystemAudioCapture", "TestCall",
        // video
        "BackgroundBlurSettings", "BlueVideoFrameGenerator", "UserInputReceiver", "VideoAutoGrid", "VideoCapture",
        "VideoDeviceFilterProxyModel", "VideoEncoder", "VideoOutputAdapter", "VideoSinkBlackHole",
        "VideoSizeChangeLimiter",
        // background segmentation
        "MLBackgroundFilterSettings",
        // directory and room features
        "FlatPlatformRoomStructureModel", "FlatPlatformUserProxyModel", "LanguageProxyModel", "MeetingProxyModel",
        "PlatformSubroomProxyModel", "PlatformUserProxyModel", "ToolboxCardProxyModel", "ToolboxOptionProxyModel",
        // application services
        "CountryCode", "DynSettings", "DynSettingsMap", "DynSettingsMapConfig", "EventMetrics", "FileListModel",
        "FileListProxyModel", "GaugeMetrics", "HistogramMetrics", "KeyCombinationListener", "KeyRecorder",
        "MetricsField", "MetricsTag", "NotificationContext", "NotificationProxyModel", "PopoutWindow",
        "RandomTesterName", "Setting", "SystemSessionRegistrationHelper", "TwoWayBinding", "WasmSettings"
    ]
    readonly property var uncreatableTypes: [
        // base library
        "Updater",
        // application shell
        "CrashReporter",
        // service connection
        "AuthenticationService", "ClientService", "DeployChannelModel", "RefCounter",
        // room state and participants
        "BackendPermissions", "ChatLanguageModel", "ChatModel", "ChatMsg", "Company", "InterpreterManager", "Room",
        "RoomModel", "Subroom", "SubroomModel", "User", "UserCapabilities", "UserModel", "UserState",
        // media transport and network
        "BandwidthManager", "EncoderSettings", "MediaStream", "NetworkStream", "PortCheckerChannel", "ProxyManager",
        "StreamManager", "StreamQualitySelector", "UpstreamHandler", "UserMedia", "VandrelStream",
        // audio
        "AudioDevice", "AudioDeviceManager", "AudioDeviceModel", "WebRTCAudioProcessor",
        // video
        "CaptureDeviceBase", "VideoDecoder", "VideoDeviceInfo", "VideoDeviceManager", "VideoFrameSource", "VpxConfig",
        // background segmentation
        "MLBackgroundFilterSettingsManager",
        // directory and room features
        "FlatPlatformUserModel", "LanguageModel", "Meeting", "MeetingManager", "MeetingModel", "PlatformManager",
        "PlatformSubroomModel", "PlatformUser", "PlatformUserModel", "PlatformUserRoom", "PlatformUserWithRoom",
        "ToolboxCard", "ToolboxCardModel", "ToolboxManager", "ToolboxOption", "ToolboxOptionModel",
        "TranscriptionManager",
        // application services
        "CloneUsersProvider", "FeatureManager", "GPUDetector", "MetricsReceiver", "NotificationInfo",
        "NotificationManager", "SystemUtilities", "VexoStateDebugTool"
    ]
    readonly property var enumNamespaces: [
        "BuildEnv", "DeployChannel", "MultiFactorCode", "ChatMsgType", "UserBandwidthMode", "UserHandState",
        "StreamContent", "StreamDir", "StreamQuality", "StreamState", "VADDetector", "WebRTCAudioNoiseSuppression",
        "CameraPosition", "VideoCodec", "MeetingState", "ToolboxOptionStyle", "ToolboxOptionType", "UserSource",
        "NotificationType"
    ]
    readonly property var singletons: ["AudioPipelineStage", "MLProcessingInfo"]
    readonly property var attachedTypes: ["DynSettings"]

    function qmlErrorText(error) {
        if (error.qmlErrors)
            return error.qmlErrors.map(e => e.message).join("\n")
        return String(error)
    }

    // The errors of a document that fails to build, or "" when it builds (it is destroyed then).
    function buildErrors(source) {
        try {
            const object = Qt.createQmlObject(source, testCase, "registration")
            object.destroy()
            return ""
        } catch (error) {
            return qmlErrorText(error)
        }
    }

    function test_names_data() {
        const rows = []
        const kinds = [
            ["creatable", creatableTypes], ["uncreatable", uncreatableTypes], ["enum namespace", enumNamespaces],
            ["singleton", singletons], ["attached", attachedTypes]
        ]
        for (const [kind, names] of kinds) {
            for (const name of names)
                rows.push({ tag: kind + " " + name, kind: kind, name: name })
        }
        return rows
    }

    function test_names(data) {
        const name = data.name
        switch (data.kind) {
        case "creatable": {
            const object = Qt.createQmlObject("import qtvexo\n" + name + " {}\n", testCase, "creatable")
            verify(object !== null)
            object.destroy()
            break
        }
        case "uncreatable":
            verify(buildErrors("import qtvexo\n" + name + " {}\n").indexOf(reason) >= 0)
            // A type all the same: properties may have it.
            compare(buildErrors("import QtQml\nimport qtvexo\nQtObject { property " + name + " object: null }\n"), "")
            break
        case "enum namespace": {
            verify(buildErrors("import qtvexo\n" + name + " {}\n").indexOf(reason) >= 0)
            const reader = Qt.createQmlObject("import QtQml\nimport qtvexo\nQtObject { property var scope: "
                                              + name + " }\n", testCase, "namespace")
            verify(reader.scope !== undefined && reader.scope !== null)
            reader.destroy()
            break
        }
        case "singleton": {
            const source = "import QtQml\nimport qtvexo\nQtObject { property QtObject instance: " + name + " }\n"
            const first = Qt.createQmlObject(source, testCase, "first")
            const second = Qt.createQmlObject(source, testCase, "second")
            verify(first.instance !== null)
            verify(first.instance === second.instance)
            first.destroy()
            second.destroy()
            break
        }
        case "attached":
            attachedInstances(name)
            break
        default:
            fail("unknown kind " + data.kind)
        }
    }

    // The table's kinds add up to its names; DynSettings is counted twice (type and attached).
    function test_name_counts() {
        compare(creatableTypes.length, 66)
        compare(uncreatableTypes.length, 67)
        compare(enumNamespaces.length, 19)
        const distinct = new Set(creatableTypes.concat(uncreatableTypes, enumNamespaces, singletons, attachedTypes))
        compare(distinct.size, 154)
    }

    // Each decorated object gets its own attached object; an object that names none gets none of
    // another's. (That the attached object goes with its owner is the native registration test's.)
    function attachedInstances(name) {
        const source = "import QtQml\nimport qtvexo\nQtObject {\n"
                     + "    property string file\n"
                     + "    " + name + ".filename: file\n"
                     + "    readonly property string seen: " + name + ".filename\n"
                     + "}\n"
        const first = Qt.createQmlObject(source, testCase, "first")
        const second = Qt.createQmlObject(source, testCase, "second")
        first.file = "first.ini"
        second.file = "second.ini"
        compare(first.seen, "first.ini")
        compare(second.seen, "second.ini")
        const undecorated = Qt.createQmlObject("import QtQml\nimport qtvexo\nQtObject { readonly property string seen: "
                                               + name + ".filename }\n", testCase, "undecorated")
        compare(undecorated.seen, "")
        undecorated.destroy()
        first.destroy()
        second.destroy()
    }

    function test_enum_values() {
        compare(UserState.Connected, 0)
        compare(UserState.Kicked, 4)
        compare(UserState.OnBreak, 8)
        compare(UserState.Unknown, 9)
        compare(StreamState.Live, 2)
        compare(BuildEnv.Production, 4)
        compare(Updater.UpdateReady, 3)
        compare(Updater.Started, 7)
    }

    // The metrics classes are known by their bare names only.
    function test_metrics_names_without_namespace() {
        for (const name of ["CountryCode", "EventMetrics"]) {
            verify(buildErrors("import qtvexo\n" + name + " {}\n") === "", name)
            verify(buildErrors("import qtvexo\nmetrics." + name + " {}\n") !== "", "metrics." + name)
        }
    }

    // Types that cross threads, variants and QML by name. BinaryData is not among them: nothing
    // defines or queues it.
    function test_metatypes_data() {
        const names = [
            // records
            "AudioData", "AudioDeviceInfo", "BackendPermissionsInfo", "BackgroundBlurSettingsInfo", "ChatMsgInfo",
            "ErrorInfo", "KeyframeOnDemandSettings", "MediaServerInfo", "MediaStreamInfo", "MeetingInfo",
            "MLBackgroundFilterSettings::Config", "PlatformUserInfo", "RoomInfo", "SubroomInfo", "ToolboxCardInfo",
            "ToolboxOptionInfo", "UserInfo", "UserInputMouseState", "VideoFrameData", "VideoFrameTransforms",
            "VpxConfig::Config", "std::shared_ptr<grpc::Channel>",
            // object pointers
            "IPortChecker*", "const Subroom*", "MediaStream*", "UserInputReceiver*",
            // lists and sets
            "QList<CompanyInfo>", "QList<MediaServerInfo>", "QList<MediaStreamInfo>", "QList<MeetingInfo>",
            "QList<PlatformUserInfo>", "QList<PlatformUserWithRoom*>", "QList<Room*>", "QList<RoomInfo>",
            "QList<ToolboxCardInfo>", "QList<ToolboxOptionInfo>", "QList<VideoDeviceInfo::Data>", "QList<Qt::Key>",
            "QList<CommunicationDevice::Type>", "QList<StreamContent::Type>", "QSet<QString>",
            // enumerations
            "AudioDeviceType", "audio::DeviceOpenResult", "AuthenticationService::AuthenticationCode",
            "BandwidthManager::Mode", "BuildEnv::Type", "CameraPosition::Position", "CommunicationDevice::Type",
            "DeployChannel::Channel", "MeetingState::State", "MultiFactorCode::Type", "NotificationInfo::Priority",
            "NotificationType::Type", "PortCheckerChannel::State", "ProxyManager::Mode", "ProxyManager::State",
            "ProxyManager::StatusCode", "RoomFeature", "ServiceError::Code", "ShutdownReason", "StreamContent::Type",
            "StreamDir::Type", "StreamState::Type", "Updater::Status", "UserBandwidthMode::Mode",
            "UserHandState::State", "UserPermissionType", "VideoDeviceInfo::Type", "Qt::Key",
            "QAbstractSocket::SocketError", "QAbstractSocket::SocketState",
            // the short names of signal and slot signatures
            "StreamStatus", "Status", "ErrorType", "VideoMapMode", "PixelFormat", "WId", "VideoDeviceInfo::IndexT",
            "FieldMap", "TagMap"
        ]
        return names.map(name => ({ tag: name, name: name }))
    }

    function test_metatypes(data) {
        verify(KorvantaTestHelper.metaTypeKnown(data.name))
    }

    function test_metatype_lookup_tells_unknown_names() {
        verify(!KorvantaTestHelper.metaTypeKnown("NoSuchKorvantaType"))
    }

    // A window that is never shown, for the palette it inherits from the application.
    Window {
        id: paletteWindow
    }

    // The application palette's link colour in every colour group, as windows inherit it.
    function test_link_colour() {
        const palette = paletteWindow.palette
        for (const group of [palette.active, palette.inactive, palette.disabled])
            verify(Qt.colorEqual(group.link, "#0088CC"), String(group.link))
    }

    function test_quintel_screen_is_not_creatable() {
        verify(buildErrors("import Quintel\nQScreen {}\n").indexOf("This type is not creatable from Qml") >= 0)
    }
}
