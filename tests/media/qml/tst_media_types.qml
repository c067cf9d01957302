import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "MediaTransportTypes"

    MediaStatistics { id: statistics }
    BandwidthMeter { id: meter }
    BandwidthSettingsSelector { id: settingsSelector }
    EncoderSettingsSelector { id: encoderSelector }

    function test_statisticsStartEmpty() {
        compare(statistics.streamUrl, "")
        compare(statistics.totalBytesSent, 0)
        compare(statistics.bitrateSent, 0)
        compare(statistics.totalLostFrames, 0)
    }

    function test_bandwidthElementsStartIdle() {
        compare(meter.enabled, true)
        compare(meter.saturated, false)
        compare(meter.selectedBitrate, 0)
        meter.targetBitrate = 300
        compare(meter.selectedBitrate, 500)
        // Without manager, profile and quality: the default step (64x48, 1 fps, 1000 bit/s).
        verify(settingsSelector.encoderSettings !== null)
        compare(settingsSelector.encoderSettings, settingsSelector.defaultEncoderSettings)
        compare(settingsSelector.encoderSettings.bitrate, 1000)
        compare(settingsSelector.encoderSettings.fps, 1)
        compare(encoderSelector.encoderSettings, null)
        compare(encoderSelector.maxBitrate, -1)
    }

    function test_enumerations() {
        compare(NetworkStream.Live, 2)
        compare(NetworkStream.Error, 4)
        compare(VandrelStream.Live, 1)
        compare(VandrelStream.Disconnected, 4)
        compare(VideoCodec.VP9, 2)
        compare(VideoCodec.Invalid, 255)
    }

    function test_streamsAreProvidedByNativeCode_data() {
        return [ { tag: "NetworkStream" }, { tag: "VandrelStream" }, { tag: "StreamManager" },
            { tag: "StreamQualitySelector" }, { tag: "UpstreamHandler" }, { tag: "UserMedia" },
            { tag: "EncoderSettings" }, { tag: "BandwidthManager" } ]
    }

    function test_streamsAreProvidedByNativeCode(data) {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }
}
