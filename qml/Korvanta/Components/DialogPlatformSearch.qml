import QtQuick
import qtvexo
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The directory search in a dialog near the top of the window. A room's details open inside it;
// going back leaves them for the search, and from the search closes the dialog. The last query
// is kept while this loader lives.
Q.DialogLoader {
    id: root

    property string lastQuery: ""
    // The application's services; an owner (or a test) may hand in others.
    property QtObject clientService: App.clientService
    property QtObject platformManager: App.platformManager
    readonly property bool showsRoomDetails: item ? item.detailRoom !== null : false

    // Back from a room's details to the search; from the search the dialog closes.
    function goBack() {
        if (item && item.detailRoom) {
            item.detailRoom = null
            return
        }
        close()
    }

    objectName: "dialogPlatformSearch"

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

        property QtObject detailRoom: null
        property int detailContentType: ContentRoomDetail.ContentType.Subrooms
        readonly property real fadeDuration: Q.Platform.deviceDesktop ? DesignTokens.timeDurationXxFast : 0

        preferredWidth: 576
        leftRightMargin: DesignTokens.sizeSpacingSmall
        topBottomMargin: DesignTokens.sizeSpacingSmall
        closeOnBackKey: false
        behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.PopupCenteredTop

        Connections {
            target: dialog.panel
            function onKeyBackPressed(event) {
                root.goBack()
                event.accepted = true
            }
        }

        PlatformServiceEnabler {
            objectName: "platformSearchServiceEnabler"
        }

        Item {
            width: parent ? parent.width : implicitWidth
            height: dialog.detailRoom ? details.height : search.height
            clip: true

            ContentPlatformSearch {
                id: search
                objectName: "platformSearchContent"
                width: parent.width
                maximumContentHeight: dialog.popupMaxHeight
                clientService: root.clientService
                platformManager: root.platformManager
                opacity: dialog.detailRoom ? 0 : 1
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: dialog.fadeDuration
                    }
                }
                Component.onCompleted: {
                    searchInput.text = root.lastQuery
                    searchInput.input.forceActiveFocus()
                }
                searchInput.onTextChanged: root.lastQuery = searchInput.text
                onOpenRoomDetailsDialog: function (room, contentType) {
                    if (!room || !room.isStaticRoom)
                        return
                    dialog.detailContentType = contentType
                    dialog.detailRoom = room
                }
            }

            Column {
                id: details
                objectName: "platformSearchRoomDetails"
                width: parent.width
                opacity: dialog.detailRoom ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: dialog.fadeDuration
                    }
                }

                HeaderRoomDetail {
                    id: detailHeader
                    objectName: "platformSearchDetailHeader"
                    room: dialog.detailRoom
                    contentType: dialog.detailContentType
                    clientService: root.clientService
                    backButton.visible: true
                    backButton.onClicked: root.goBack()
                    closeButton.visible: false
                    titlebar.height: DesignTokens.sizeHeightListItemLarge
                    onContentTypeRequested: function (value) { dialog.detailContentType = value }
                }

                ContentRoomDetail {
                    objectName: "platformSearchDetailContent"
                    width: parent.width
                    room: dialog.detailRoom
                    contentType: dialog.detailContentType
                    platformManager: root.platformManager
                    height: Math.min(Math.max(contentHeight, 320), Math.max(0, dialog.popupMaxHeight - detailHeader.height))
                }
            }
        }
    }
}
