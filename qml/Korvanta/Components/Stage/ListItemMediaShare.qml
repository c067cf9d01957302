import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One shared medium in a list or menu: the sharer's name, checked while it is the one watched.
// A click selects it, a right click offers to pop it out, a double click pops it out or in.
ListItemSelectMenuSingleLine {
    id: root

    property QtObject user: null
    property QtObject userMediaSelector: typeof app !== "undefined" && app ? app.userMediaSelector : null
    property bool allowPopoutContextMenu: true
    property color videoThumbRadiusOverlayColor: DesignTokens.colorBackgroundBase
    // The medium's row in the selector's model.
    property int index: -1
    readonly property bool multiWindow: Platform.osSupportsMultiWindow

    signal itemSelected

    function select() {
        console.assert(!!userMediaSelector, "user selector not defined!")
        if (!userMediaSelector)
            return
        userMediaSelector.selectIndex(index)
        itemSelected()
    }

    function toggleUserPopout() {
        if (user)
            user.mediaVideoPoppedOut = !user.mediaVideoPoppedOut
    }

    objectName: "listItemMediaShare"
    text: user ? user.name : ""
    checked: !!userMediaSelector && !!user && userMediaSelector.selectedUser === user
    // Thumbnails are on except in the web build.
    readonly property bool showThumbnail: typeof app !== "undefined" && app && app.speakerViewSettings
                                          ? app.speakerViewSettings.showMediaThumbnails === true : !Platform.osWasm
    preferredHeight: showThumbnail || Platform.deviceDesktop ? DesignTokens.sizeHeightListItemXSmall
                                                             : DesignTokens.sizeHeightListItemSmall
    // A second click within the double-click time pops the screen out or in instead.
    onClicked: {
        const now = Date.now()
        if (multiWindow && now - internal.lastClick <= Qt.styleHints.mouseDoubleClickInterval) {
            internal.lastClick = 0
            toggleUserPopout()
            return
        }
        internal.lastClick = now
        select()
    }

    QtObject {
        id: internal
        property real lastClick: 0
    }

    // The medium's thumbnail video where thumbnails are shown, else a badge.
    primarySize: showThumbnail ? DesignTokens.sizeWidthListItemPrimarySmall : 40
    contentLeftMargin: showThumbnail ? DesignTokens.sizeSpacingSmall : 0

    UserVideoElement {
        id: thumbnail
        objectName: "listItemMediaShareThumbnail"
        parent: root.primary
        anchors.fill: parent
        anchors.margins: DesignTokens.sizeSpacingXxSmall
        visible: root.showThumbnail
        user: root.showThumbnail ? root.user : null
        type: UserVideoElement.TypeScreen
        style: UserVideoElement.StyleIcon
        interactive: false
        radius: DesignTokens.sizeSpacingXSmall
        displayIndicatorFrame: root.checked || root.isHovered
        radiusOverlayColor: root.checked || root.isHovered ? root.background.color : root.videoThumbRadiusOverlayColor
    }

    Rectangle {
        id: badge
        objectName: "listItemMediaShareBadge"
        parent: root.primary
        visible: !root.showThumbnail
        anchors.centerIn: parent
        width: DesignTokens.sizeIconMedium + DesignTokens.sizeSpacingXSmall
        height: width
        radius: width / 2
        color: root.checked ? DesignTokens.colorFeedbackInfoBase : "transparent"

        Icon {
            anchors.centerIn: parent
            size: DesignTokens.sizeIconSmall
            source: Icons.iconWindow
            color: root.checked ? DesignTokens.colorBaseWhite : DesignTokens.colorIconSecondary
        }
    }

    secondary.data: ButtonAccent {
        objectName: "listItemMediaShareSelect"
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: root.isHovered || (root.checked && root.width >= 320)
        enabled: !root.checked && Platform.primaryInputDeviceMouse
        text: root.checked ? I18n.dTr("popout", "tr_selected") : I18n.dTr("popout", "tr_select")
        onClicked: root.select()
    }

    // Handlers beside the item's own press handling, so a click still selects.
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: root.allowPopoutContextMenu && Platform.primaryInputDeviceMouse
        onTapped: function (eventPoint) {
            popoutMenu.openAtPoint(root, eventPoint.position)
        }
    }

    SelectMenuPopoutContent {
        id: popoutMenu
        target: root
        checked: !!root.user && root.user.mediaVideoPoppedOut
        enabled: root.multiWindow && root.allowPopoutContextMenu
        onClicked: root.toggleUserPopout()
    }
}
