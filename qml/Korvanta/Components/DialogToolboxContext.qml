import QtQuick
import Quintel.Controls as QC
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A menu of toolbox actions below (or above) the item it sits in; an entry hands its option to the
// toolbox manager and closes the menu.
SelectMenu {
    id: menu

    property var options: null
    property QtObject toolboxManager: App.toolboxManager

    function translate(source) {
        return typeof app !== "undefined" && app && app.getToolboxTranslation
                ? app.getToolboxTranslation(source) : String(source)
    }

    function runAction(option) {
        if (!option || !toolboxManager)
            return
        toolboxManager.processAction(option)
    }

    objectName: "dialogToolboxContext"
    preferredWidth: DesignTokens.sizeWidthContextMenuSmall
    behavior.attached.target: parent
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalMargin: (parent ? parent.height : 0) + DesignTokens.sizeSpacingXSmall
    model: options

    delegate: ListItemSelectMenuSingleLine {
        id: entry

        readonly property QtObject option: model && model.option ? model.option : null
        readonly property string iconSource: option ? IconHelpers.iconFromId(option.icon) : ""

        objectName: "dialogToolboxContextEntry_" + (option ? option.id : "")
        width: parent ? parent.width : 0
        enabled: !!option && option.enabled
        text: option ? menu.translate(option.text) : ""
        displayPrimaryPreferred: iconSource !== ""
        primary.data: Icon {
            anchors.centerIn: parent
            size: DesignTokens.sizeIconSmall
            source: entry.iconSource
            color: entry.enabled ? DesignTokens.colorIconSecondary : DesignTokens.colorFontHint
        }
        onClicked: menu.runAction(option)
    }
}
