import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "ServiceTypes"

    function test_enums() {
        compare(ServiceError.OtherClientConnected, 6)
        compare(ServiceError.UnknownError, 13)
        compare(AuthenticationService.MultiFactorCodeRequired, 7)
        compare(AuthenticationService.WrongCredentials, 4)
        compare(MultiFactorCode.Totp, 0)
        compare(MultiFactorCode.Recovery, 1)
        compare(DeployChannel.Stable, 0)
        compare(DeployChannel.Insider, 3)
    }

    function test_uncreatable_data() {
        return [
            { tag: "RefCounter", source: "RefCounter {}" },
            { tag: "AuthenticationService", source: "AuthenticationService {}" },
            { tag: "DeployChannelModel", source: "DeployChannelModel {}" },
        ]
    }

    function test_uncreatable(data) {
        var failed = false
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.source, testCase)
        } catch (e) {
            failed = String(e).indexOf("Provided by the dark side") >= 0
        }
        verify(failed)
    }

    DelayedFlag {
        id: flag
        delayOn: 100000
    }

    function test_delayedFlag() {
        flag.targetValue = true
        compare(flag.value, false) // waiting for its delay
        flag.delayOn = 0 // a zero delay applies the waiting change at once
        compare(flag.value, true)
        flag.targetValue = false
        compare(flag.value, false) // delayOff is 0
    }

    Component {
        id: guardComponent
        RefCounterScopedGuard { refCounter: nativeCounter }
    }

    Loader {
        id: loader
        active: false
        sourceComponent: guardComponent
    }

    function test_guardInALoader() {
        compare(nativeCounter.isZero, true)
        loader.active = true
        compare(nativeCounter.isZero, false)
        loader.active = false
        // The Loader deletes its item deferred: the reference goes with that deletion.
        tryCompare(nativeCounter, "isZero", true)
    }
}
