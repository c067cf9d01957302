import QtQuick
import qtvexo
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The media share button of the stage's main menu: offered to users who may share, enabled while
// sharing is possible, checked and coloured while something is shared. When sharing stops being
// possible, the share ends. While the share carries sound a loudspeaker badge sits on its corner.
ButtonStagePrimaryMenu {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject video: mainWindow ? mainWindow.video : null
    readonly property bool sharing: !!video && video.mediaShareInputEnabled === true
    readonly property bool shareEnabled: !!video && video.screenInputPossible === true
    readonly property bool sharingWithAudio: !!mainWindow && !!mainWindow.audio
                                             && mainWindow.audio.isMediaSharingWithAudio === true

    objectName: "buttonMenuMediaShare"
    text: I18n.dTr("control", "tr_media_share")
    accessibleName: text
    tooltipText: I18n.dTr("tooltip", "tr_share_screen")
    style: sharing ? ButtonMenu.Style.Accent : ButtonMenu.Style.Default
    icon.source: Icons.iconMediaShare
    actionAvailable: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                     && mainWindow.uiFeatureAccessManager.featureMediaShareAvailable === true
                     && !(Platform.osIOS && !!App.appInfo && App.appInfo.isProductionBuild)
                     && !!mainWindow.selfUser && mainWindow.selfUser.canScreenshare === true
    buttonEnabled: shareEnabled
    remoteChecked: sharing
    shortcut: UserShortcuts.mediaShareMenuToggle

    onShareEnabledChanged: {
        if (!shareEnabled && video)
            video.stopMediaInput()
    }

    Rectangle {
        objectName: "mediaShareAudioBadge"
        visible: root.sharingWithAudio
        width: DesignTokens.sizeIconSmall + border.width
        height: width
        radius: width / 2
        x: root.button.width - width / 2 + 3
        y: root.button.height - height / 2 + 6
        color: DesignTokens.colorFeedbackInfoBase
        border.width: 2
        border.color: DesignTokens.colorBackgroundBase

        Icon {
            anchors.centerIn: parent
            source: Icons.iconVolumeUp
            size: 16
            color: DesignTokens.colorBaseWhite
        }
    }
}
