import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "RoomStateTypes"

    function test_creatableTypes_data() {
        return [
            { tag: "ChatLanguageProxyModel" },
            { tag: "ChatMasterProxyModel" },
            { tag: "ChatProxyModel" },
            { tag: "CompanyProxyModel" },
            { tag: "RaisedHandsProxyModel" },
            { tag: "RoomParentChainModel" },
            { tag: "RoomProxyModel" },
            { tag: "SubroomProxyModel" },
            { tag: "UserModelAudioInfo" },
            { tag: "UserProxyModel" },
            { tag: "UserSelector" },
            { tag: "UserSortProxyModel" },
            { tag: "WaitingUserSubroomModel" },
            { tag: "PlatformSubroomProxyModel" },
        ]
    }

    function test_creatableTypes(data) {
        var object = Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        verify(object)
        object.destroy()
    }

    function test_enumerations() {
        compare(UserState.Connected, 0)
        compare(UserState.OnBreak, 8)
        compare(StreamState.Live, 2)
        compare(BandwidthManager.Reduced, 2)
        compare(UserHandState.Hidden, 2)
        compare(ChatMsgType.Transcription, 1)
        compare(StreamQuality.HighQuality, 2)
        compare(UserSource.DialIn, 2)
        compare(RoomProxyModel.SortIndex, 1)
        compare(UserProxyModel.FilterFlagsUserTypeParticipant, 128)
    }

    function test_providedByNativeCode_data() {
        return [
            { tag: "UserState" },
            { tag: "ChatLanguageModel" },
            { tag: "StreamState" },
            { tag: "User" },
        ]
    }

    function test_providedByNativeCode(data) {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }

    UserSortProxyModel { id: sorter }

    function test_proxyDefaults() {
        compare(sorter.sortType, UserSortProxyModel.SortName)
        compare(sorter.vipsAlwaysOnTop, true)
        compare(sorter.size, 0)
    }
}
