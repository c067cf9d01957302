pragma Singleton
import QtQml
import qtvexo

// Readable dumps of a participant's media for diagnosis: capture, encoder, upstream, downstream,
// decoder and the user's own flags. Every text function has a plain form (what the user context
// menu copies to the clipboard) and an HTML form (for rich-text views). Missing objects give empty
// sections, so a dump can be taken at any moment of a stream's life.
QtObject {
    id: root

    // Where the upstream handlers, media and vandrel upstreams are read from.
    property QtObject streamManager: typeof App !== "undefined" && App ? App.streamManager : null
    // Numbers are written in the user's locale.
    property var numberLocale: Qt.locale()

    readonly property string __middleDot: "\u00b7"

    // --- Whole texts ---

    // The face and screen blocks of the user (upstreams for the self user, downstreams for anyone
    // with face or screen video), in the order face up, face down, screen up, screen down, then the
    // user section.
    function formatVideoDebugText(app, user) {
        if (!user)
            return "invalid user"
        const self = user.self === true
        const hasVideo = !!user.videoFace || !!user.videoScreen
        let text = ""
        if (self)
            text += textHeader("Face Up") + __upstreamSections(app, StreamContent.VideoFace, false)
        if (hasVideo)
            text += textHeader("Face Down") + __downstreamSections(user.videoFace, false)
        if (self)
            text += textHeader("Screen Up") + __upstreamSections(app, StreamContent.VideoScreen, false)
        if (hasVideo)
            text += textHeader("Screen Down") + __downstreamSections(user.videoScreen, false)
        return text + textHeader("User info") + userInfo(user, false)
    }

    // The audio upstream of the self user, then the audio downstream of anyone who has one.
    function formatAudioDebugText(user, html) {
        if (!user)
            return ""
        let text = ""
        if (user.self === true) {
            const handler = streamManager ? streamManager.audioUpstreamHandler : null
            text += mediaInfo(handler ? handler.state : StreamState.NoStream, user.audioMediaUpstream, null,
                              handler ? handler.statistics : null, html)
        }
        if (user.audioMedia)
            text += mediaInfoDownstream(user.audioMedia, html)
        return text
    }

    // One content type (face or screen) as HTML: the upstream sections for the self user, the
    // downstream and decoder sections, the user section.
    function formatVideoDebugHtml(app, user, contentType) {
        if (!user)
            return "invalid user"
        if (contentType !== StreamContent.VideoFace && contentType !== StreamContent.VideoScreen) {
            console.warn("no video debug text for content type", contentType)
            return ""
        }
        const face = contentType === StreamContent.VideoFace
        let text = ""
        if (user.self === true)
            text += __upstreamSections(app, contentType, true)
        text += __downstreamSections(face ? user.videoFace : user.videoScreen, true)
        return text + userInfo(user, true)
    }

    // --- Sections ---

    function captureInfo(capture, html) {
        if (!capture)
            return ""
        if (capture.status === CaptureDeviceBase.Stopped)
            return formatSection("capture status: stopped", [], html)
        let head = "capture status: " + captureStatusName(capture.status)
        if (capture.device)
            head += " from " + capture.device.name
        const items = []
        if (capture.status === CaptureDeviceBase.Capturing)
            items.push("target: " + __sizeText(capture.preferredResolution) + " @ " + capture.fps + " fps")
        else
            items.push("max frame size: " + __sizeText(capture.maxFrameSize))
        items.push("current fps: " + (capture.pauseCapture === true ? "paused" : capture.actualFps))
        if (capture.captureTimedOut === true)
            items.push("ERROR: capture timed out")
        return formatSection(head, items, html)
    }

    function encoderInfo(encoder, html) {
        if (!encoder)
            return ""
        return formatSection("encoder: " + (encoder.enabled === true ? "enabled" : "disabled"), [
                                 "bitrate: " + formatBps(encoder.bitrate),
                                 "keyframes: " + encoder.keyframeCount + " " + __middleDot + " ("
                                 + encoder.keyframeRequestCount + " requested)"
                             ], html)
    }

    function decoderInfo(decoder, html) {
        if (!decoder)
            return ""
        const size = decoder.videoSize
        const sizeText = !size || (size.width === -1 && size.height === -1) ? "none" : __sizeText(size)
        return formatSection("decoder codec: " + codecName(decoder.codec), [
                                 "decoded video size: " + sizeText + " @ " + decoder.fps + " fps",
                                 "keyframes: " + decoder.keyframeCount
                             ], html)
    }

    // A stream as its upstream handler (state and statistics) or, for streams through a vandrel
    // server, its vandrel stream sees it. Empty without a media stream, and for a vandrel media
    // stream whose vandrel stream does not exist yet.
    function mediaInfo(state, mediaStream, vandrelStream, statistics, html) {
        if (!mediaStream)
            return ""
        if (mediaStream.isVandrelStream === true)
            return vandrelStream ? __vandrelSection(mediaStream.contentType, vandrelStream, html) : ""
        const upstream = mediaStream.isUpstream === true
        const live = !!statistics && state === StreamState.Live
        const items = ["state: " + streamState(state) + __remoteBuildText(statistics, live),
                       "mediaId: " + mediaStream.id]
        if (live)
            __statisticsItems(items, statistics, mediaStream.contentType, upstream, false)
        return formatSection(streamContentType(mediaStream.contentType) + (upstream ? ": upstream" : ": downstream"),
                             items, html)
    }

    // The downstream of a user's media (its own state, statistics and requested quality).
    function mediaInfoDownstream(userMedia, html) {
        if (!userMedia || !userMedia.mediaStream)
            return ""
        const mediaStream = userMedia.mediaStream
        if (mediaStream.isVandrelStream === true)
            return userMedia.videoDownstream ? __vandrelSection(mediaStream.contentType, userMedia.videoDownstream, html)
                                             : ""
        const state = userMedia.streamState
        const statistics = userMedia.statistics
        const live = !!statistics && state === StreamState.Live
        const selector = userMedia.streamQualitySelector
        const items = ["state: " + streamState(state) + __remoteBuildText(statistics, live),
                       "mediaId: " + mediaStream.id,
                       "req stream quality: " + streamQuality(selector ? selector.streamQuality : undefined)]
        if (live)
            __statisticsItems(items, statistics, mediaStream.contentType, false, true)
        return formatSection(streamContentType(mediaStream.contentType) + ": downstream", items, html)
    }

    function userInfo(user, html) {
        if (!user)
            return ""
        const flags = []
        if (user.admin === true)
            flags.push("admin")
        if (user.canPromote === true)
            flags.push("mod")
        if (user.vip === true)
            flags.push("vip")
        if (user.audioAllowed === true)
            flags.push("audio")
        if (user.videoAllowed === true)
            flags.push("video")
        if (user.chatAllowed === true)
            flags.push("chat")
        if (user.fake === true)
            flags.push("fake")
        if (user.self === true)
            flags.push("self")
        if (user.canScreenshare === true)
            flags.push("screen")
        return formatSection("user: " + user.name, [
                                 "id: " + user.id,
                                 "flags: " + flags.join(", "),
                                 "state: " + userState(user.state)
                             ], html)
    }

    // Plain: "# head", one "- item" line each (a bare line break without items), then an empty line.
    // HTML: the head in bold and the items as a list (a line break without items). Heads and items
    // carry names that others chose (users, devices, servers), so the HTML form escapes them.
    function formatSection(head, items, html) {
        const list = items ? items : []
        if (html === true) {
            const body = list.length > 0 ? "<ul>" + list.map(item => "<li>" + __escaped(item) + "</li>").join("")
                                           + "</ul>" : "<br>"
            return "<b>" + __escaped(head) + "</b>" + body
        }
        let text = "# " + head + "\n"
        if (list.length > 0)
            text += list.map(item => "- " + item + "\n").join("")
        else
            text += "\n"
        return text + "\n"
    }

    function textHeader(title) {
        return "====== " + title + " ======\n"
    }

    // --- Number formats ---

    // Bytes and bits per second: above 1000 bit/s in kilo units.
    function formatBps(value) {
        let v = Number(value)
        let byteUnit = "B/s"
        let bitUnit = "bit/s"
        if (v > 1000) {
            v = v / 1000
            byteUnit = "KB/s"
            bitUnit = "kbit/s"
        }
        return __number(v / 8, 1) + " " + byteUnit + " (" + __number(v, 0) + " " + bitUnit + ")"
    }

    function formatBytes(value) {
        const v = Number(value)
        if (v >= 1000000)
            return __number(v / 1000000, 1) + " MB"
        if (v >= 1000)
            return __number(v / 1000, 1) + " KB"
        return __number(v, 1) + " B"
    }

    function formatFloat(value) {
        return __number(Number(value), 1)
    }

    // --- Name tables ---

    function captureStatusName(value) {
        switch (value) {
        case CaptureDeviceBase.Starting:
            return "starting"
        case CaptureDeviceBase.Capturing:
            return "capturing"
        case CaptureDeviceBase.Stopped:
            return "stopped"
        case CaptureDeviceBase.Error:
            return "error"
        }
        return "unknown"
    }

    function codecName(value) {
        switch (value) {
        case VideoCodec.VP8:
            return "VP8"
        case VideoCodec.VP9:
            return "VP9"
        case VideoCodec.None:
            return "None"
        case VideoCodec.Invalid:
            return "Invalid"
        }
        return "Unknown"
    }

    function streamState(value) {
        switch (value) {
        case StreamState.NoStream:
            return "NoStream"
        case StreamState.Starting:
            return "Starting"
        case StreamState.Live:
            return "Live"
        }
        return "Unknown"
    }

    function streamQuality(value) {
        switch (value) {
        case StreamQuality.LowQuality:
            return "LowQuality"
        case StreamQuality.MediumQuality:
            return "MediumQuality"
        case StreamQuality.HighQuality:
            return "HighQuality"
        }
        return "Unknown"
    }

    function streamContentType(value) {
        switch (value) {
        case StreamContent.VideoFace:
            return "VideoFace"
        case StreamContent.VideoScreen:
            return "VideoScreen"
        case StreamContent.Audio:
            return "Audio"
        }
        return "Unknown"
    }

    // The status of a vandrel stream; "Invalid stream" when there is no stream to ask.
    function vandrelStatus(value) {
        if (value === undefined || value === null)
            return "Invalid stream"
        switch (value) {
        case VandrelStream.Disconnected:
            return "Disconnected"
        case VandrelStream.Starting:
            return "Starting"
        case VandrelStream.Live:
            return "Live"
        case VandrelStream.Closed:
            return "Closed"
        case VandrelStream.Error:
            return "Error"
        }
        return "Unknown"
    }

    function userState(value) {
        switch (value) {
        case UserState.Connected:
            return "Connected"
        case UserState.TimedOut:
            return "TimedOut"
        case UserState.LeftRoom:
            return "LeftRoom"
        case UserState.Quit:
            return "Quit"
        case UserState.Kicked:
            return "Kicked"
        case UserState.UserError:
            return "UserError"
        case UserState.Updating:
            return "Updating"
        case UserState.SystemError:
            return "SystemError"
        case UserState.OnBreak:
            return "OnBreak"
        case UserState.Unknown:
            return "Unknown"
        }
        return "?"
    }

    // --- Internals ---

    // Capture, upstream and encoder of the self user's face or screen video.
    function __upstreamSections(app, contentType, html) {
        const face = contentType === StreamContent.VideoFace
        const video = app && app.video ? app.video : null
        const manager = streamManager
        const capture = video ? (face ? video.upstreamFaceVideoCapture : video.screenCapture) : null
        const encoder = video ? (face ? video.faceVideoCaptureEncoder : video.screenCaptureEncoder) : null
        const handler = manager ? (face ? manager.videoFaceUpstreamHandler : manager.videoScreenUpstreamHandler) : null
        const media = manager ? (face ? manager.videoUpstreamMedia : manager.screenUpstreamMedia) : null
        const vandrel = manager ? (face ? manager.videoVandrelUpstream : manager.screenVandrelUpstream) : null
        return captureInfo(capture, html)
                + mediaInfo(handler ? handler.state : StreamState.NoStream, media, vandrel,
                            handler ? handler.statistics : null, html)
                + encoderInfo(encoder, html)
    }

    function __downstreamSections(userMedia, html) {
        return mediaInfoDownstream(userMedia, html) + decoderInfo(userMedia ? userMedia.videoDecoder : null, html)
    }

    function __vandrelSection(contentType, stream, html) {
        return formatSection(streamContentType(contentType) + (stream.downstream === true ? ": downstream" : ": upstream"), [
                                 "streamId: " + stream.streamId,
                                 "state: " + vandrelStatus(stream.status) + " (ip: " + stream.ip + ")",
                                 "vandrel: " + stream.vandrelName + " " + __middleDot + " " + stream.vandrelVersion,
                                 "total bytes (sent / recv): " + formatBytes(stream.totalBytesSent) + " / "
                                 + formatBytes(stream.totalBytesRecv),
                                 "bitrate (in / out): " + formatBps(stream.incomingBitrate) + " / "
                                 + formatBps(stream.outgoingBitrate),
                                 "latency: " + Math.ceil(Number(stream.latency)) + " ms"
                             ], html)
    }

    function __remoteBuildText(statistics, live) {
        return live ? " (remote build: " + statistics.serverVersion + ")" : ""
    }

    // The statistics lines of a live stream. A user's downstream shows the upstream's round trip
    // beside its own and has no separate upstream line.
    function __statisticsItems(items, statistics, contentType, upstream, userDownstream) {
        if (statistics.lastError)
            items.push("last error: " + statistics.lastError)
        items.push("url: " + statistics.streamUrl)
        items.push("streamId: " + statistics.streamId)
        items.push("avg bytes: " + "sent: " + formatBps(statistics.bitrateSent) + " " + __middleDot + " " + "recv: "
                   + formatBps(statistics.bitrateReceived))
        items.push("total bytes: " + "sent: " + formatBytes(statistics.totalBytesSent) + " " + __middleDot + " "
                   + "recv: " + formatBytes(statistics.totalBytesReceived))
        if (userDownstream) {
            items.push("RTT self/remote: " + statistics.roundTripTime + "ms / " + statistics.upstreamRoundTripTime + "ms")
        } else {
            items.push("RTT self/remote: " + statistics.roundTripTime + "ms / " + statistics.serverRoundTripTime + "ms")
            if (!upstream)
                items.push("RTT upstream: " + statistics.upstreamRoundTripTime + "ms (end-to-end: "
                           + (statistics.serverRoundTripTime + statistics.upstreamRoundTripTime) + "ms)")
        }
        if (!upstream && contentType === StreamContent.Audio) {
            items.push("packet loss: " + formatFloat(statistics.packetLoss) + "%")
            items.push("jitter buffer depth: " + formatFloat(statistics.jitterBufferDepth))
            items.push("total lost frames: " + statistics.totalLostFrames)
        }
    }

    function __sizeText(size) {
        return size ? size.width + "x" + size.height : "-1x-1"
    }

    // A number with a fixed count of decimals in the user's locale; "n/a" for what is no number.
    function __number(value, decimals) {
        if (!isFinite(value))
            return "n/a"
        return value.toLocaleString(numberLocale, "f", decimals)
    }

    function __escaped(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
