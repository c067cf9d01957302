import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One room's details in a dialog: its groups, its people and its management, with the favourite
// heart. The main window holds one and opens it for a room; the directory service runs while it
// is open.
Q.DialogLoader {
    id: root

    property QtObject room: null
    property int contentType: ContentRoomDetail.ContentType.Subrooms
    // The application's services; an owner (or a test) may hand in others.
    property QtObject clientService: App.clientService
    property QtObject platformManager: App.platformManager

    function openAndShow(showContentType) {
        contentType = showContentType
        open()
    }

    objectName: "dialogRoomDetail"

    onRoomChanged: {
        if (!room)
            close()
    }

    Connections {
        target: App.appState
        ignoreUnknownSignals: true
        function onViewStateChanged() { root.close() }
    }

    Connections {
        target: App.subroomModel
        ignoreUnknownSignals: true
        function onCurrentSubroomChanged() { root.close() }
    }

    sourceComponent: Dialog {
        id: dialog

        preferredWidth: 640
        leftRightMargin: DesignTokens.sizeSpacingSmall
        topBottomMargin: DesignTokens.sizeSpacingSmall

        PlatformServiceEnabler {
            objectName: "roomDetailPlatformServiceEnabler"
        }

        Column {
            width: parent ? parent.width : implicitWidth

            HeaderRoomDetail {
                id: header
                objectName: "roomDetailHeader"
                room: root.room
                contentType: root.contentType
                clientService: root.clientService
                closeButton.onClicked: root.close()
                onContentTypeRequested: function (value) { root.contentType = value }
            }

            ContentRoomDetail {
                id: content
                objectName: "roomDetailContent"
                width: parent.width
                room: root.room
                contentType: root.contentType
                platformManager: root.platformManager
                height: Math.min(Math.max(contentHeight, 320), Math.max(0, dialog.popupMaxHeight - header.height))
            }
        }
    }
}
