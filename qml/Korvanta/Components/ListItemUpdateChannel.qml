import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The choice of the release line the client updates from. A channel fixed for this machine shows
// its name and cannot be changed; without updates the choice is closed as well.
ListItemAccordion {
    id: accordion

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool specialChannel: !!App.specialDeployChannel && App.specialDeployChannel !== ""
    readonly property bool updatesAllowed: App.updatesAllowed !== false

    objectName: "listItemUpdateChannel"
    width: parent ? parent.width : 0
    visible: !!mainWindow && !!mainWindow.uiFeatureAccessManager
             && mainWindow.uiFeatureAccessManager.featureUpdateChannelsAvailable === true
    enabled: !specialChannel && updatesAllowed
    icon.source: Icons.iconUpdate
    text: specialChannel ? App.specialDeployChannel
                         : updatesAllowed ? I18n.dTr("setting", "tr_update_channel")
                                          : I18n.dTr("setting", "tr_updates_disabled")
    description: (App.deployChannelModel ? App.deployChannelModel.translateName(App.deployChannel) : "")
                 + App.languageChangeMarker

    Repeater {
        model: App.deployChannelModel

        ListItemAccordionRadioButton {
            required property var channel

            objectName: "listItemUpdateChannel_" + channel
            width: accordion.width
            preferredHeight: DesignTokens.sizeHeightListItemXSmall
            text: App.deployChannelModel.translateName(channel) + App.languageChangeMarker
            checked: App.deployChannel === channel
            onClicked: App.deployChannel = channel
        }
    }
}
