import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The raise-hand button of the stage's main menu, shown where the setting puts it there and hands
// may be raised; checked while the user's hand is up.
ButtonStagePrimaryMenu {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject selfUser: mainWindow ? mainWindow.selfUser : null
    readonly property bool handRaised: !!mainWindow && !!mainWindow.helpers && !!selfUser
                                       && mainWindow.helpers.userRaisedHand(selfUser) === true

    objectName: "buttonMenuReact"
    text: handRaised ? I18n.dTr("control", "tr_lower_hand") : I18n.dTr("control", "tr_raise_hand")
    accessibleName: text
    tooltipText: text
    style: ButtonMenu.Style.Warning
    icon.source: Icons.iconFrontHand
    show: !!mainWindow && !!mainWindow.settings && mainWindow.settings.showReactionControlInMainMenu.value === true
          && !!mainWindow.uiFeatureAccessManager && mainWindow.uiFeatureAccessManager.featureHandRaiseAvailable === true
    buttonEnabled: !(App.clientService && App.clientService.coffeeBreak)
    remoteChecked: handRaised
    shortcut: UserShortcuts.raiseHandToggle

    onClicked: {
        if (mainWindow && mainWindow.helpers && selfUser)
            mainWindow.helpers.toggleUserHandState(selfUser)
    }
}
