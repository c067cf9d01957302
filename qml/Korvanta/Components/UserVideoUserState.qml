import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What a tile shows in place of a picture that cannot come: the participant's state as an icon
// and a text (left, audio-only, updating, on a break, lost), or the camera sent to VIPs only or
// off, and, for the large styles, the participant's name in the centre.
Loader {
    id: root

    property User user: null
    property bool allowStateLabelDisplay: true
    property bool displayCenterNameLabel: false
    property real iconSize: DesignTokens.sizeIconXLarge

    readonly property var stateEntry: stateFor(root.user)
    readonly property string iconSource: stateEntry.icon
    readonly property string stateText: stateEntry.text

    // The first matching row: the bandwidth modes of a connected participant, then the states.
    function stateFor(user) {
        if (!user)
            return { icon: "", text: "" }
        const state = user.state
        const connected = state === UserState.Connected
        if (connected && user.bandwidthMode === UserBandwidthMode.Reduced)
            return { icon: Icons.iconVideocamVip, text: I18n.dTr("user", "tr_camera_to_vip") }
        if (connected && user.bandwidthMode === UserBandwidthMode.Minimum)
            return { icon: Icons.iconVideocamOff, text: I18n.dTr("user", "tr_camera_off") }
        if (state === UserState.LeftRoom || state === UserState.Quit || state === UserState.Kicked
                || state === UserState.Unknown)
            return { icon: Icons.iconExitRoom, text: I18n.dTr("user", "tr_left_room") }
        if (user.userSource === UserSource.DialIn)
            return { icon: Icons.iconPhone, text: I18n.dTr("user", "tr_audio_only") }
        if (state === UserState.Updating)
            return { icon: Icons.iconCached, text: I18n.dTr("user", "tr_updating") }
        if (state === UserState.OnBreak)
            return { icon: Icons.iconCoffee, text: I18n.dTr("user", "tr_onbreak") }
        if (!connected)
            return { icon: Icons.iconWarning, text: I18n.dTr("user", "tr_timed_out") }
        return { icon: "", text: "" }
    }

    active: false

    sourceComponent: Item {
        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: DesignTokens.sizeSpacingXxSmall

            Icon {
                objectName: "userStateIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                size: root.iconSize
                color: DesignTokens.colorFontSecondary
                source: root.iconSource
                visible: root.iconSource !== ""
            }

            Text {
                objectName: "userStateCenterName"
                width: parent.width
                leftPadding: parent.width * 0.1
                rightPadding: parent.width * 0.1
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                size: DesignTokens.sizeFontXLarge
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(DesignTokens.sizeFontSmall * SystemFont.fontScaleFactor)
                color: DesignTokens.colorFontSecondary
                text: root.user ? root.user.name : ""
                visible: root.displayCenterNameLabel
            }

            Text {
                objectName: "userStateText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideMiddle
                maximumLineCount: 3
                color: DesignTokens.colorFontSecondary
                text: root.stateText
                visible: root.allowStateLabelDisplay && root.stateText !== ""
            }
        }
    }
}
