import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "BackgroundBlurInQml"

    Component {
        id: settingsComponent
        BackgroundBlurSettings {
            enabled: true
            radius: 2
            scaleDownFactor: 2
            cutoutSizeFactor: 75
            cutoutXOffset: 50
            cutoutYOffset: 50
        }
    }

    SignalSpy {
        id: published
        signalName: "backgroundBlurSettingsInfoChanged"
    }

    // One published value per property change, the initial ones from the document included.
    function test_propertiesAndPublishedValue() {
        var settings = createTemporaryObject(settingsComponent, testCase)
        published.target = settings
        compare(settings.enabled, true)
        compare(settings.radius, 2)
        compare(settings.blurTwice, false)
        settings.blurTwice = true
        settings.smoothUpscale = true
        settings.smoothUpscale = true
        tryCompare(published, "count", 8)
    }

    Component {
        id: captureComponent
        VideoCapture {
            property alias blur: ownSettings
            backgroundBlurSettings: BackgroundBlurSettings {
                id: ownSettings
                enabled: true
                radius: 3
            }
        }
    }

    SignalSpy {
        id: relayed
        signalName: "backgroundBlurSettingsInfoChanged"
    }

    // A capture takes a settings object as QML hands it out and passes its changes on.
    function test_captureTakesTheSettings() {
        var capture = createTemporaryObject(captureComponent, testCase)
        compare(capture.backgroundBlurSettings, capture.blur)
        relayed.target = capture
        capture.blur.radius = 4
        tryVerify(function() { return relayed.count >= 1 })
        var before = relayed.count
        capture.backgroundBlurSettings = null
        compare(capture.backgroundBlurSettings, null)
        compare(relayed.count, before + 1, "the all-zero settings once the object is gone")
    }
}
