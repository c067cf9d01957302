import QtQuick
import qtvexo
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The coffee break button of the stage's main menu. On Android it rests for a second after each
// click, so the break cannot be flipped in quick succession.
ButtonStagePrimaryMenu {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property bool coffeeBreak: !!App.clientService && App.clientService.coffeeBreak === true

    objectName: "buttonMenuCoffeeBreak"
    text: I18n.dTr("control", "tr_coffee_break")
    accessibleName: text
    tooltipText: coffeeBreak ? I18n.dTr("tooltip", "tr_end_break") : I18n.dTr("tooltip", "tr_take_break")
    style: ButtonMenu.Style.Warning
    icon.source: Icons.iconCoffee
    actionAvailable: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                     && mainWindow.uiFeatureAccessManager.featureCoffeeBreakAvailable === true
    buttonEnabled: !restTimer.running
    remoteChecked: buttonEnabled && coffeeBreak
    shortcut: UserShortcuts.coffeeBreakToggle

    onClicked: {
        if (App.clientService)
            App.clientService.coffeeBreak = !App.clientService.coffeeBreak
        if (Platform.osAndroid)
            restTimer.restart()
    }

    Timer {
        id: restTimer
        interval: 1000
    }
}
