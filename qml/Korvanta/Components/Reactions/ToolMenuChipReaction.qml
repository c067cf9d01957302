import QtQuick
import QtQuick.Templates as T
import qtvexo
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Components.Stage
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The reaction chip of the tool menu and its menu. An entry sends its reaction, or its hidden
// variant when the click carries Shift, as an invisible chat message; only a user with the right
// to promote others sends (and only such a sender's reactions play anywhere).
Loader {
    id: chipLoader

    // Where reactions are sent; the client's service unless a test gives another.
    property QtObject clientService: App.clientService
    readonly property alias menu: reactionMenu

    // Sends the reaction of the menu entry `name` (its hidden variant with `shift`); false when
    // nothing was sent.
    function sendReaction(name, shift) {
        const self = app.selfUser
        if (!self || !self.canPromote || !clientService || !App.chatModel)
            return false
        const code = StageArithmetic.reactionCode(name, shift)
        if (code === "")
            return false
        clientService.sendChat(App.chatModel.invisibleMarker + code, self.id, self.subroomId)
        if (app.analytics)
            app.analytics.trackAppEvent("StageReaction", { "ReactionType": code })
        return true
    }

    sourceComponent: ToolMenuChip {
        id: chip

        objectName: "toolMenuChipReaction"
        display: T.AbstractButton.IconOnly
        icon.source: Icons.iconPartyPopper
        text: I18n.dTr("reaction", "tr_reaction_button_label")
        remoteChecked: reactionMenu.isOpen
        onClicked: {
            reactionMenu.behavior.attached.target = chip
            reactionMenu.toggle()
            if (app.analytics)
                app.analytics.trackAppEvent("StageReactionsMenu")
        }
    }

    SelectMenu {
        id: reactionMenu

        objectName: "reactionMenu"
        preferredWidth: DesignTokens.sizeWidthContextMenuXSmall
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: (chipLoader.item ? chipLoader.item.height : 0) + DesignTokens.sizeSpacingXSmall
        behavior.attached.visuallyAttach: false

        model: StageArithmetic.reactionEntries
        // The entry itself sends: its click carries the modifiers that pick the hidden variant.
        delegate: ListItemSelectMenuSingleLine {
            objectName: "reactionEntry_" + modelData.name
            text: I18n.dTr("reaction", modelData.key)
            primaryText.weight: DesignTokens.weightFontMedium
            primary.data: Image {
                anchors.centerIn: parent
                width: DesignTokens.sizeIconMedium
                height: DesignTokens.sizeIconMedium
                source: EmojiIcons[modelData.asset]
                sourceSize: Qt.size(width * 2, height * 2)
                mipmap: true
                fillMode: Image.PreserveAspectFit
            }
            onClicked: function (mouse) {
                chipLoader.sendReaction(modelData.name, !!mouse && (mouse.modifiers & Qt.ShiftModifier) !== 0)
            }
        }
    }
}
