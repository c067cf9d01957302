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
}
