import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Korvanta.Util

// The diagnostic texts from small stand-ins of the media objects: number formats in a fixed and
// a German locale, the section format in both forms, the name tables, each section, the whole
// video and audio texts; and when the main-thread block detector logs.
TestCase {
    id: testCase
    name: "DebugHelpers"

    readonly property string dot: "\u00b7"

    function init() {
        DebugHelpers.numberLocale = Qt.locale("C")
        DebugHelpers.streamManager = null
    }

    function cleanupTestCase() {
        DebugHelpers.numberLocale = Qt.locale()
        DebugHelpers.streamManager = Qt.binding(() => App.streamManager)
    }

    // ---- stand-ins ----

    Component {
        id: captureComponent
        QtObject {
            property int status: CaptureDeviceBase.Capturing
            property QtObject device: null
            property size preferredResolution: Qt.size(1280, 720)
            property size maxFrameSize: Qt.size(1920, 1080)
            property int fps: 30
            property int actualFps: 29
            property bool pauseCapture: false
            property bool captureTimedOut: false
        }
    }

    Component {
        id: deviceComponent
        QtObject {
            property string name: "Desk <Cam>"
        }
    }

    Component {
        id: encoderComponent
        QtObject {
            property bool enabled: true
            property int bitrate: 800000
            property int keyframeCount: 12
            property int keyframeRequestCount: 3
        }
    }

    Component {
        id: decoderComponent
        QtObject {
            property int codec: VideoCodec.VP8
            property size videoSize: Qt.size(640, 360)
            property int fps: 25
            property int keyframeCount: 4
        }
    }

    Component {
        id: mediaStreamComponent
        QtObject {
            property string id: "media-1"
            property int contentType: StreamContent.VideoFace
            property bool isUpstream: true
            property bool isVandrelStream: false
        }
    }

    Component {
        id: statisticsComponent
        QtObject {
            property string streamUrl: "udp://relay:4000"
            property string streamId: "stream-9"
            property string lastError: ""
            property int serverVersion: 42
            property double bitrateSent: 64000
            property double bitrateReceived: 500
            property int totalBytesSent: 2500000
            property int totalBytesReceived: 999
            property int roundTripTime: 20
            property int serverRoundTripTime: 30
            property int upstreamRoundTripTime: 15
            property double packetLoss: 1.25
            property double jitterBufferDepth: 3.04
            property int totalLostFrames: 7
        }
    }

    Component {
        id: vandrelComponent
        QtObject {
            property string streamId: "vandrel-3"
            property bool downstream: false
            property int status: VandrelStream.Live
            property string ip: "10.0.0.5"
            property string vandrelName: "vandrel-eu"
            property string vandrelVersion: "2.1"
            property int totalBytesSent: 1500
            property int totalBytesRecv: 20
            property int incomingBitrate: 2000
            property int outgoingBitrate: 900
            property double latency: 12.2
        }
    }

    Component {
        id: userMediaComponent
        QtObject {
            property int streamState: StreamState.Live
            property QtObject mediaStream: null
            property QtObject statistics: null
            property QtObject videoDownstream: null
            property QtObject videoDecoder: null
            property QtObject streamQualitySelector: QtObject {
                property int streamQuality: StreamQuality.MediumQuality
            }
        }
    }

    Component {
        id: userComponent
        QtObject {
            property string id: "user-ada"
            property string name: "Ada"
            property bool admin: false
            property bool canPromote: false
            property bool vip: false
            property bool audioAllowed: false
            property bool videoAllowed: false
            property bool chatAllowed: false
            property bool fake: false
            property bool self: false
            property bool canScreenshare: false
            property int state: UserState.Connected
            property QtObject videoFace: null
            property QtObject videoScreen: null
            property QtObject audioMedia: null
            property QtObject audioMediaUpstream: null
        }
    }

    Component {
        id: handlerComponent
        QtObject {
            property int state: StreamState.Live
            property QtObject statistics: null
        }
    }

    Component {
        id: streamManagerComponent
        QtObject {
            property QtObject videoFaceUpstreamHandler: null
            property QtObject videoScreenUpstreamHandler: null
            property QtObject audioUpstreamHandler: null
            property QtObject videoUpstreamMedia: null
            property QtObject screenUpstreamMedia: null
            property QtObject videoVandrelUpstream: null
            property QtObject screenVandrelUpstream: null
        }
    }

    function make(component, fields) {
        const object = createTemporaryObject(component, testCase)
        for (const key in fields)
            object[key] = fields[key]
        return object
    }

    // ---- number formats ----

    function test_formatBps_data() {
        return [
            { tag: "zero", value: 0, text: "0.0 B/s (0 bit/s)" },
            { tag: "1000 is not above 1000", value: 1000, text: "125.0 B/s (1000 bit/s)" },
            { tag: "1001 switches to kilo", value: 1001, text: "0.1 KB/s (1 kbit/s)" },
            { tag: "64 kbit/s", value: 64000, text: "8.0 KB/s (64 kbit/s)" },
            { tag: "rounded bits", value: 1500, text: "0.2 KB/s (2 kbit/s)" },
            { tag: "German locale", value: 12000000, locale: "de_DE", text: "1.500,0 KB/s (12.000 kbit/s)" },
            { tag: "no number", value: undefined, text: "n/a B/s (n/a bit/s)" },
        ]
    }

    function test_formatBps(data) {
        if (data.locale)
            DebugHelpers.numberLocale = Qt.locale(data.locale)
        compare(DebugHelpers.formatBps(data.value), data.text)
    }

    function test_formatBytes_data() {
        return [
            { tag: "below a kilobyte", value: 999, text: "999.0 B" },
            { tag: "one kilobyte", value: 1000, text: "1.0 KB" },
            { tag: "just below a megabyte", value: 999999, text: "1000.0 KB" },
            { tag: "one megabyte", value: 1000000, text: "1.0 MB" },
            { tag: "large", value: 2500000, text: "2.5 MB" },
            { tag: "German locale", value: 1250, locale: "de_DE", text: "1,3 KB" },
        ]
    }

    function test_formatBytes(data) {
        if (data.locale)
            DebugHelpers.numberLocale = Qt.locale(data.locale)
        compare(DebugHelpers.formatBytes(data.value), data.text)
    }

    function test_formatFloat_data() {
        return [
            { tag: "integer", value: 3, text: "3.0" },
            { tag: "rounded", value: 1.25, text: "1.3" },
            { tag: "negative", value: -0.04, text: "-0.0" },
            { tag: "German locale", value: 2.5, locale: "de_DE", text: "2,5" },
        ]
    }

    function test_formatFloat(data) {
        if (data.locale)
            DebugHelpers.numberLocale = Qt.locale(data.locale)
        compare(DebugHelpers.formatFloat(data.value), data.text)
    }

    // ---- section format ----

    function test_section_format_data() {
        return [
            { tag: "plain with items", html: false, items: ["a: 1", "b: 2"], text: "# head\n- a: 1\n- b: 2\n\n" },
            { tag: "plain without items", html: false, items: [], text: "# head\n\n\n" },
            { tag: "plain, missing items", html: undefined, items: undefined, text: "# head\n\n\n" },
            { tag: "HTML with items", html: true, items: ["a: 1", "b: 2"],
              text: "<b>head</b><ul><li>a: 1</li><li>b: 2</li></ul>" },
            { tag: "HTML without items", html: true, items: [], text: "<b>head</b><br>" },
        ]
    }

    function test_section_format(data) {
        compare(DebugHelpers.formatSection("head", data.items, data.html), data.text)
    }

    function test_html_escapes_names() {
        compare(DebugHelpers.formatSection("user: <i>Eve</i> & co", ["id: <script>"], true),
                "<b>user: &lt;i&gt;Eve&lt;/i&gt; &amp; co</b><ul><li>id: &lt;script&gt;</li></ul>")
    }

    function test_textHeader() {
        compare(DebugHelpers.textHeader("Face Up"), "====== Face Up ======\n")
    }

    // ---- name tables ----

    function test_names_data() {
        return [
            { tag: "capture starting", fn: "captureStatusName", value: CaptureDeviceBase.Starting, name: "starting" },
            { tag: "capture capturing", fn: "captureStatusName", value: CaptureDeviceBase.Capturing, name: "capturing" },
            { tag: "capture stopped", fn: "captureStatusName", value: CaptureDeviceBase.Stopped, name: "stopped" },
            { tag: "capture error", fn: "captureStatusName", value: CaptureDeviceBase.Error, name: "error" },
            { tag: "capture other", fn: "captureStatusName", value: 17, name: "unknown" },
            { tag: "codec VP8", fn: "codecName", value: VideoCodec.VP8, name: "VP8" },
            { tag: "codec VP9", fn: "codecName", value: VideoCodec.VP9, name: "VP9" },
            { tag: "codec None", fn: "codecName", value: VideoCodec.None, name: "None" },
            { tag: "codec Invalid", fn: "codecName", value: VideoCodec.Invalid, name: "Invalid" },
            { tag: "codec other", fn: "codecName", value: 7, name: "Unknown" },
            { tag: "vandrel Disconnected", fn: "vandrelStatus", value: VandrelStream.Disconnected, name: "Disconnected" },
            { tag: "vandrel Starting", fn: "vandrelStatus", value: VandrelStream.Starting, name: "Starting" },
            { tag: "vandrel Live", fn: "vandrelStatus", value: VandrelStream.Live, name: "Live" },
            { tag: "vandrel Closed", fn: "vandrelStatus", value: VandrelStream.Closed, name: "Closed" },
            { tag: "vandrel Error", fn: "vandrelStatus", value: VandrelStream.Error, name: "Error" },
            { tag: "vandrel no stream", fn: "vandrelStatus", value: undefined, name: "Invalid stream" },
            { tag: "vandrel other", fn: "vandrelStatus", value: 9, name: "Unknown" },
            { tag: "content face", fn: "streamContentType", value: StreamContent.VideoFace, name: "VideoFace" },
            { tag: "content screen", fn: "streamContentType", value: StreamContent.VideoScreen, name: "VideoScreen" },
            { tag: "content audio", fn: "streamContentType", value: StreamContent.Audio, name: "Audio" },
            { tag: "content unknown", fn: "streamContentType", value: StreamContent.Unknown, name: "Unknown" },
            { tag: "content other", fn: "streamContentType", value: 8, name: "Unknown" },
            { tag: "quality low", fn: "streamQuality", value: StreamQuality.LowQuality, name: "LowQuality" },
            { tag: "quality medium", fn: "streamQuality", value: StreamQuality.MediumQuality, name: "MediumQuality" },
            { tag: "quality high", fn: "streamQuality", value: StreamQuality.HighQuality, name: "HighQuality" },
            { tag: "quality other", fn: "streamQuality", value: 3, name: "Unknown" },
            { tag: "state NoStream", fn: "streamState", value: StreamState.NoStream, name: "NoStream" },
            { tag: "state Starting", fn: "streamState", value: StreamState.Starting, name: "Starting" },
            { tag: "state Live", fn: "streamState", value: StreamState.Live, name: "Live" },
            { tag: "state other", fn: "streamState", value: -1, name: "Unknown" },
            { tag: "user Connected", fn: "userState", value: UserState.Connected, name: "Connected" },
            { tag: "user TimedOut", fn: "userState", value: UserState.TimedOut, name: "TimedOut" },
            { tag: "user LeftRoom", fn: "userState", value: UserState.LeftRoom, name: "LeftRoom" },
            { tag: "user Quit", fn: "userState", value: UserState.Quit, name: "Quit" },
            { tag: "user Kicked", fn: "userState", value: UserState.Kicked, name: "Kicked" },
            { tag: "user UserError", fn: "userState", value: UserState.UserError, name: "UserError" },
            { tag: "user Updating", fn: "userState", value: UserState.Updating, name: "Updating" },
            { tag: "user SystemError", fn: "userState", value: UserState.SystemError, name: "SystemError" },
            { tag: "user OnBreak", fn: "userState", value: UserState.OnBreak, name: "OnBreak" },
            { tag: "user Unknown", fn: "userState", value: UserState.Unknown, name: "Unknown" },
            { tag: "user other", fn: "userState", value: 10, name: "?" },
        ]
    }

    function test_names(data) {
        compare(DebugHelpers[data.fn](data.value), data.name)
    }

    // ---- sections ----

    function test_user_section_data() {
        return [
            { tag: "no flags", fields: {}, flags: "" },
            { tag: "every flag in order", fields: { canScreenshare: true, self: true, fake: true, chatAllowed: true,
                    videoAllowed: true, audioAllowed: true, vip: true, canPromote: true, admin: true },
              flags: "admin, mod, vip, audio, video, chat, fake, self, screen" },
            { tag: "some", fields: { canScreenshare: true, audioAllowed: true, canPromote: true },
              flags: "mod, audio, screen" },
        ]
    }

    function test_user_section(data) {
        const user = make(userComponent, data.fields)
        compare(DebugHelpers.userInfo(user, false),
                "# user: Ada\n- id: user-ada\n- flags: " + data.flags + "\n- state: Connected\n\n")
    }

    function test_capture_section_data() {
        return [
            { tag: "stopped", fields: { status: CaptureDeviceBase.Stopped, captureTimedOut: true },
              text: "# capture status: stopped\n\n\n" },
            { tag: "capturing from a device", fields: { device: true },
              text: "# capture status: capturing from Desk <Cam>\n- target: 1280x720 @ 30 fps\n- current fps: 29\n\n" },
            { tag: "starting without device", fields: { status: CaptureDeviceBase.Starting },
              text: "# capture status: starting\n- max frame size: 1920x1080\n- current fps: 29\n\n" },
            { tag: "paused and timed out", fields: { pauseCapture: true, captureTimedOut: true },
              text: "# capture status: capturing\n- target: 1280x720 @ 30 fps\n- current fps: paused\n"
                    + "- ERROR: capture timed out\n\n" },
            { tag: "error", fields: { status: CaptureDeviceBase.Error },
              text: "# capture status: error\n- max frame size: 1920x1080\n- current fps: 29\n\n" },
        ]
    }

    function test_capture_section(data) {
        const fields = Object.assign({}, data.fields)
        if (fields.device)
            fields.device = make(deviceComponent, {})
        compare(DebugHelpers.captureInfo(make(captureComponent, fields), false), data.text)
    }

    function test_encoder_and_decoder_sections() {
        compare(DebugHelpers.encoderInfo(make(encoderComponent, {}), false),
                "# encoder: enabled\n- bitrate: 100.0 KB/s (800 kbit/s)\n- keyframes: 12 " + dot + " (3 requested)\n\n")
        compare(DebugHelpers.encoderInfo(make(encoderComponent, { enabled: false, bitrate: 0 }), true),
                "<b>encoder: disabled</b><ul><li>bitrate: 0.0 B/s (0 bit/s)</li><li>keyframes: 12 " + dot
                + " (3 requested)</li></ul>")
        compare(DebugHelpers.decoderInfo(make(decoderComponent, {}), false),
                "# decoder codec: VP8\n- decoded video size: 640x360 @ 25 fps\n- keyframes: 4\n\n")
        compare(DebugHelpers.decoderInfo(make(decoderComponent, { codec: VideoCodec.None, videoSize: Qt.size(-1, -1) }),
                                         false),
                "# decoder codec: None\n- decoded video size: none @ 25 fps\n- keyframes: 4\n\n")
    }

    function test_missing_objects_give_empty_sections_data() {
        return [
            { tag: "capture", call: () => DebugHelpers.captureInfo(null, false) },
            { tag: "encoder", call: () => DebugHelpers.encoderInfo(undefined, true) },
            { tag: "decoder", call: () => DebugHelpers.decoderInfo(null, false) },
            { tag: "user", call: () => DebugHelpers.userInfo(null, false) },
            { tag: "stream without media", call: () => DebugHelpers.mediaInfo(StreamState.Live, null, null, null, false) },
            { tag: "downstream without media", call: () => DebugHelpers.mediaInfoDownstream(null, false) },
            { tag: "audio without user", call: () => DebugHelpers.formatAudioDebugText(null, false) },
        ]
    }

    function test_missing_objects_give_empty_sections(data) {
        compare(data.call(), "")
    }

    function test_vandrel_media_without_its_stream_is_empty() {
        const media = make(mediaStreamComponent, { isVandrelStream: true })
        compare(DebugHelpers.mediaInfo(StreamState.Live, media, null, null, false), "")
        const userMedia = make(userMediaComponent, { mediaStream: make(mediaStreamComponent, { isVandrelStream: true,
                                                                                               isUpstream: false }) })
        compare(DebugHelpers.mediaInfoDownstream(userMedia, false), "")
    }

    function test_stream_sections_data() {
        const statsLines = "- url: udp://relay:4000\n- streamId: stream-9\n"
                         + "- avg bytes: sent: 8.0 KB/s (64 kbit/s) " + dot + " recv: 62.5 B/s (500 bit/s)\n"
                         + "- total bytes: sent: 2.5 MB " + dot + " recv: 999.0 B\n"
        const audioLines = "- packet loss: 1.3%\n- jitter buffer depth: 3.0\n- total lost frames: 7\n"
        return [
            { tag: "upstream without statistics", content: StreamContent.VideoFace, upstream: true, stats: false,
              state: StreamState.Starting,
              text: "# VideoFace: upstream\n- state: Starting\n- mediaId: media-1\n\n" },
            { tag: "upstream with statistics but not live", content: StreamContent.VideoFace, upstream: true,
              stats: true, state: StreamState.Starting,
              text: "# VideoFace: upstream\n- state: Starting\n- mediaId: media-1\n\n" },
            { tag: "live upstream", content: StreamContent.VideoScreen, upstream: true, stats: true,
              state: StreamState.Live,
              text: "# VideoScreen: upstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n" + statsLines
                    + "- RTT self/remote: 20ms / 30ms\n\n" },
            { tag: "live audio upstream has no audio lines", content: StreamContent.Audio, upstream: true,
              stats: true, state: StreamState.Live,
              text: "# Audio: upstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n" + statsLines
                    + "- RTT self/remote: 20ms / 30ms\n\n" },
            { tag: "live video downstream", content: StreamContent.VideoFace, upstream: false, stats: true,
              state: StreamState.Live,
              text: "# VideoFace: downstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n" + statsLines
                    + "- RTT self/remote: 20ms / 30ms\n- RTT upstream: 15ms (end-to-end: 45ms)\n\n" },
            { tag: "live audio downstream with an error", content: StreamContent.Audio, upstream: false, stats: true,
              state: StreamState.Live, lastError: "socket closed",
              text: "# Audio: downstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n"
                    + "- last error: socket closed\n" + statsLines
                    + "- RTT self/remote: 20ms / 30ms\n- RTT upstream: 15ms (end-to-end: 45ms)\n" + audioLines + "\n" },
        ]
    }

    function test_stream_sections(data) {
        const media = make(mediaStreamComponent, { contentType: data.content, isUpstream: data.upstream })
        const statistics = data.stats ? make(statisticsComponent, { lastError: data.lastError || "" }) : null
        compare(DebugHelpers.mediaInfo(data.state, media, null, statistics, false), data.text)
    }

    function test_vandrel_stream_section() {
        const media = make(mediaStreamComponent, { isVandrelStream: true })
        const text = "# VideoFace: upstream\n- streamId: vandrel-3\n- state: Live (ip: 10.0.0.5)\n"
                   + "- vandrel: vandrel-eu " + dot + " 2.1\n- total bytes (sent / recv): 1.5 KB / 20.0 B\n"
                   + "- bitrate (in / out): 0.3 KB/s (2 kbit/s) / 112.5 B/s (900 bit/s)\n- latency: 13 ms\n\n"
        compare(DebugHelpers.mediaInfo(StreamState.NoStream, media, make(vandrelComponent, {}), null, false), text)
        const userMedia = make(userMediaComponent, {
                                   mediaStream: make(mediaStreamComponent, { isVandrelStream: true, isUpstream: false,
                                                                             contentType: StreamContent.VideoScreen }),
                                   videoDownstream: make(vandrelComponent, { downstream: true, latency: 3 })
                               })
        verify(DebugHelpers.mediaInfoDownstream(userMedia, false).startsWith(
                   "# VideoScreen: downstream\n- streamId: vandrel-3\n"))
        verify(DebugHelpers.mediaInfoDownstream(userMedia, false).endsWith("- latency: 3 ms\n\n"))
    }

    function test_user_downstream_sections_data() {
        const statsLines = "- url: udp://relay:4000\n- streamId: stream-9\n"
                         + "- avg bytes: sent: 8.0 KB/s (64 kbit/s) " + dot + " recv: 62.5 B/s (500 bit/s)\n"
                         + "- total bytes: sent: 2.5 MB " + dot + " recv: 999.0 B\n"
                         + "- RTT self/remote: 20ms / 15ms\n"
        return [
            { tag: "starting", content: StreamContent.VideoFace, state: StreamState.Starting, stats: true,
              text: "# VideoFace: downstream\n- state: Starting\n- mediaId: media-1\n"
                    + "- req stream quality: MediumQuality\n\n" },
            { tag: "live without statistics", content: StreamContent.VideoFace, state: StreamState.Live, stats: false,
              text: "# VideoFace: downstream\n- state: Live\n- mediaId: media-1\n"
                    + "- req stream quality: MediumQuality\n\n" },
            { tag: "live video", content: StreamContent.VideoScreen, state: StreamState.Live, stats: true,
              text: "# VideoScreen: downstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n"
                    + "- req stream quality: MediumQuality\n" + statsLines + "\n" },
            { tag: "live audio", content: StreamContent.Audio, state: StreamState.Live, stats: true,
              text: "# Audio: downstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n"
                    + "- req stream quality: MediumQuality\n" + statsLines
                    + "- packet loss: 1.3%\n- jitter buffer depth: 3.0\n- total lost frames: 7\n\n" },
        ]
    }

    function test_user_downstream_sections(data) {
        const userMedia = make(userMediaComponent, {
                                   streamState: data.state,
                                   mediaStream: make(mediaStreamComponent, { contentType: data.content,
                                                                             isUpstream: false }),
                                   statistics: data.stats ? make(statisticsComponent, {}) : null
                               })
        compare(DebugHelpers.mediaInfoDownstream(userMedia, false), data.text)
    }

    // ---- whole texts ----

    function test_video_text_without_user() {
        compare(DebugHelpers.formatVideoDebugText(null, null), "invalid user")
        compare(DebugHelpers.formatVideoDebugHtml(null, undefined, StreamContent.VideoFace), "invalid user")
    }

    function test_remote_user_without_video_gives_only_the_user_block() {
        const user = make(userComponent, { name: "Grace", id: "user-grace" })
        compare(DebugHelpers.formatVideoDebugText(null, user),
                "====== User info ======\n# user: Grace\n- id: user-grace\n- flags: \n- state: Connected\n\n")
    }

    function headers(text) {
        return text.split("\n").filter(line => line.startsWith("======"))
    }

    function test_block_order_data() {
        return [
            { tag: "remote with face video", self: false, face: true, screen: false,
              headers: ["====== Face Down ======", "====== Screen Down ======", "====== User info ======"] },
            { tag: "remote with screen video", self: false, face: false, screen: true,
              headers: ["====== Face Down ======", "====== Screen Down ======", "====== User info ======"] },
            { tag: "self without video", self: true, face: false, screen: false,
              headers: ["====== Face Up ======", "====== Screen Up ======", "====== User info ======"] },
            { tag: "self with face video", self: true, face: true, screen: false,
              headers: ["====== Face Up ======", "====== Face Down ======", "====== Screen Up ======",
                        "====== Screen Down ======", "====== User info ======"] },
        ]
    }

    function test_block_order(data) {
        const faceMedia = make(userMediaComponent, { mediaStream: make(mediaStreamComponent, { isUpstream: false }) })
        const screenMedia = make(userMediaComponent, {
                                     mediaStream: make(mediaStreamComponent, { isUpstream: false,
                                                                               contentType: StreamContent.VideoScreen })
                                 })
        const user = make(userComponent, { self: data.self, videoFace: data.face ? faceMedia : null,
                                           videoScreen: data.screen ? screenMedia : null })
        compare(headers(DebugHelpers.formatVideoDebugText(null, user)), data.headers)
    }

    // The self user's upstream blocks read the window's captures and encoders and the stream
    // manager's handlers, media and vandrel streams.
    function test_self_upstream_blocks() {
        const faceStats = make(statisticsComponent, {})
        DebugHelpers.streamManager = make(streamManagerComponent, {
                                              videoFaceUpstreamHandler: make(handlerComponent, { statistics: faceStats }),
                                              videoScreenUpstreamHandler: make(handlerComponent, { state: StreamState.NoStream }),
                                              videoUpstreamMedia: make(mediaStreamComponent, {}),
                                              screenUpstreamMedia: make(mediaStreamComponent, { isVandrelStream: true })
                                          })
        const window = {
            video: {
                upstreamFaceVideoCapture: make(captureComponent, {}),
                screenCapture: make(captureComponent, { status: CaptureDeviceBase.Stopped }),
                faceVideoCaptureEncoder: make(encoderComponent, {}),
                screenCaptureEncoder: make(encoderComponent, { enabled: false })
            }
        }
        const user = make(userComponent, { self: true })
        const text = DebugHelpers.formatVideoDebugText(window, user)
        const faceUp = text.substring(text.indexOf("====== Face Up"), text.indexOf("====== Screen Up"))
        compare(faceUp, "====== Face Up ======\n"
                + "# capture status: capturing\n- target: 1280x720 @ 30 fps\n- current fps: 29\n\n"
                + "# VideoFace: upstream\n- state: Live (remote build: 42)\n- mediaId: media-1\n"
                + "- url: udp://relay:4000\n- streamId: stream-9\n"
                + "- avg bytes: sent: 8.0 KB/s (64 kbit/s) " + dot + " recv: 62.5 B/s (500 bit/s)\n"
                + "- total bytes: sent: 2.5 MB " + dot + " recv: 999.0 B\n- RTT self/remote: 20ms / 30ms\n\n"
                + "# encoder: enabled\n- bitrate: 100.0 KB/s (800 kbit/s)\n- keyframes: 12 " + dot + " (3 requested)\n\n")
        // The screen goes through a vandrel server whose stream does not exist yet: no stream section.
        const screenUp = text.substring(text.indexOf("====== Screen Up"), text.indexOf("====== User info"))
        compare(screenUp, "====== Screen Up ======\n# capture status: stopped\n\n\n"
                + "# encoder: disabled\n- bitrate: 100.0 KB/s (800 kbit/s)\n- keyframes: 12 " + dot + " (3 requested)\n\n")
        verify(text.endsWith("====== User info ======\n# user: Ada\n- id: user-ada\n- flags: self\n- state: Connected\n\n"))

        // Without a window or a stream manager the blocks stay, with nothing in them.
        DebugHelpers.streamManager = null
        compare(DebugHelpers.formatVideoDebugText(null, user),
                "====== Face Up ======\n====== Screen Up ======\n====== User info ======\n"
                + "# user: Ada\n- id: user-ada\n- flags: self\n- state: Connected\n\n")
    }

    function test_audio_text_data() {
        return [
            { tag: "remote without audio", self: false, audio: false, text: "" },
            { tag: "remote with audio", self: false, audio: true,
              text: "# Audio: downstream\n- state: Live\n- mediaId: media-1\n- req stream quality: MediumQuality\n\n" },
            { tag: "self with upstream and downstream", self: true, audio: true,
              text: "# Audio: upstream\n- state: Starting\n- mediaId: up-1\n\n"
                    + "# Audio: downstream\n- state: Live\n- mediaId: media-1\n- req stream quality: MediumQuality\n\n" },
        ]
    }

    function test_audio_text(data) {
        DebugHelpers.streamManager = make(streamManagerComponent, {
                                              audioUpstreamHandler: make(handlerComponent, { state: StreamState.Starting })
                                          })
        const audioMedia = make(userMediaComponent, {
                                    mediaStream: make(mediaStreamComponent, { contentType: StreamContent.Audio,
                                                                              isUpstream: false })
                                })
        const user = make(userComponent, {
                              self: data.self,
                              audioMedia: data.audio ? audioMedia : null,
                              audioMediaUpstream: make(mediaStreamComponent, { id: "up-1",
                                                                               contentType: StreamContent.Audio })
                          })
        compare(DebugHelpers.formatAudioDebugText(user, false), data.text)
    }

    function test_video_html() {
        const faceMedia = make(userMediaComponent, {
                                   mediaStream: make(mediaStreamComponent, { isUpstream: false }),
                                   videoDecoder: make(decoderComponent, {})
                               })
        const user = make(userComponent, { name: "A<b>", videoFace: faceMedia })
        compare(DebugHelpers.formatVideoDebugHtml(null, user, StreamContent.VideoFace),
                "<b>VideoFace: downstream</b><ul><li>state: Live</li><li>mediaId: media-1</li>"
                + "<li>req stream quality: MediumQuality</li></ul>"
                + "<b>decoder codec: VP8</b><ul><li>decoded video size: 640x360 @ 25 fps</li><li>keyframes: 4</li></ul>"
                + "<b>user: A&lt;b&gt;</b><ul><li>id: user-ada</li><li>flags: </li><li>state: Connected</li></ul>")
        compare(DebugHelpers.formatVideoDebugHtml(null, user, StreamContent.VideoScreen),
                "<b>user: A&lt;b&gt;</b><ul><li>id: user-ada</li><li>flags: </li><li>state: Connected</li></ul>")
        ignoreWarning(new RegExp("no video debug text for content type 3"))
        compare(DebugHelpers.formatVideoDebugHtml(null, user, StreamContent.Audio), "")
    }

    // ---- main-thread block detector ----

    Component {
        id: windowComponent
        QtObject {
            property int visibility: Window.Windowed
            property bool active: true
            property bool mainWindowStartupComplete: false
        }
    }

    Component {
        id: detectorComponent
        MainThreadBlockDetector {
            // Only the blocks the tests report, none of the test machine's own.
            checkIntervalMs: 1000000
        }
    }

    function test_block_detector_data() {
        return [
            { tag: "249 ms", blocked: 249, logged: false },
            { tag: "250 ms", blocked: 250, logged: true },
            { tag: "long", blocked: 1200, logged: true },
            { tag: "minimised", blocked: 1200, visibility: Window.Minimized, logged: false },
            { tag: "inactive", blocked: 1200, active: false, logged: false },
            { tag: "maximised", blocked: 300, visibility: Window.Maximized, logged: true },
        ]
    }

    function test_block_detector(data) {
        const window = make(windowComponent, {})
        if (data.visibility !== undefined)
            window.visibility = data.visibility
        if (data.active !== undefined)
            window.active = data.active
        const detector = createTemporaryObject(detectorComponent, testCase, { window: window })
        compare(detector.enabled, data.visibility !== Window.Minimized && data.active !== false)
        if (data.logged)
            ignoreWarning("main thread block; duration: " + data.blocked + " ms")
        else
            failOnWarning(new RegExp("main thread block"))
        detector.mainThreadBlocked(data.blocked)
    }

    // For two seconds after the window reports its start-up complete the detector does not watch;
    // then a real stall of the thread is logged.
    function test_block_detector_waits_after_startup() {
        const window = make(windowComponent, {})
        const detector = createTemporaryObject(detectorComponent, testCase, { window: window, checkIntervalMs: 8 })
        window.mainWindowStartupComplete = true
        verify(detector.detectionDelayTimer.running)
        verify(!detector.enabled)
        busyWait(300)
        wait(0)
        verify(!detector.isBlocked)
        tryVerify(() => detector.enabled, 10000)
        ignoreWarning(new RegExp("^main thread block; duration: \\d+ ms$"))
        // The stall is logged at the detector's next check. On a busy machine a late check before
        // may already count as a block, so wait for the stall's own report, not for the state.
        let longest = 0
        const record = late => { longest = Math.max(longest, late) }
        detector.mainThreadBlocked.connect(record)
        busyWait(300)
        tryVerify(() => longest >= detector.severityThresholdMs, 10000)
        detector.mainThreadBlocked.disconnect(record)
        tryVerify(() => detector.isBlocked, 10000)
    }

    function busyWait(ms) {
        const end = Date.now() + ms
        while (Date.now() < end) {}
    }
}
