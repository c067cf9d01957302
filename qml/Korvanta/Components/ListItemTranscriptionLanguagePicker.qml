import QtQuick
import QtQuick.Templates as T
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A panel heading with a language picker: the two lines say which language is chosen, the button
// opens a list of the languages with the room's available ones first. Unavailable languages are
// greyed and cannot be chosen; a choice closes the list after a short moment, so the tick is seen.
Item {
    id: root

    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property bool inLobby: App.subroomModel ? App.subroomModel.isInLobby === true : false
    property real parentHeight: 0
    property string title
    // The chosen code; "-" or empty for none.
    property string chosenLanguage
    // The languages listed, available ones first.
    property var languages: null
    // Unavailable rows are shown to moderators, and here also when they are the chosen language.
    property bool showChosenUnavailable: false
    property string buttonAccessibleName

    readonly property bool moderator: !!selfUser && selfUser.canPromote === true
    readonly property bool admin: !!selfUser && selfUser.admin === true
    readonly property QtObject availableModel: manager ? manager.translationLanguageModel : null
    readonly property int availableSize: availableModel && availableModel.size !== undefined ? availableModel.size : 0
    // Counts the changes of the available set, so bindings re-read it even when its size stays.
    property int availableRevision: 0
    readonly property bool noneChosen: chosenLanguage === "" || chosenLanguage === "-"
    readonly property bool chosenAvailable: !noneChosen && isAvailable(chosenLanguage, availableRevision)
    readonly property string chosenName: chosenAvailable ? languageName(chosenLanguage) : I18n.dTr("transcription", "tr_select_language")
    readonly property bool narrow: width < 300
    readonly property int availableCount: internal.availableCount
    readonly property alias picker: picker
    readonly property alias button: pickerButton
    readonly property alias closeTimer: closeTimer

    signal languageChosen(string code)

    function languageName(code) {
        return I18n.dTr("language", "tr_" + code)
    }
    function shortForm(code) {
        return String(code).split("-")[0].toUpperCase()
    }
    // The second argument only makes bindings re-read the set when it changes.
    function isAvailable(code, revision) {
        return !!availableModel && availableModel.contains(code) === true
    }
    function choose(code) {
        if (!isAvailable(code, availableRevision))
            return
        root.languageChosen(code)
        closeTimer.restart()
    }

    objectName: "listItemTranscriptionLanguagePicker"
    visible: inLobby
    implicitWidth: 320
    implicitHeight: visible ? DesignTokens.sizeHeightListItemLarge : 0

    onAvailableRevisionChanged: internal.recount()

    Connections {
        target: root.availableModel
        ignoreUnknownSignals: true

        function onSizeChanged() { ++root.availableRevision }
        function onModelReset() { ++root.availableRevision }
        function onRowsInserted() { ++root.availableRevision }
        function onRowsRemoved() { ++root.availableRevision }
        function onDataChanged() { ++root.availableRevision }
    }

    QtObject {
        id: internal

        property int availableCount: 0

        // The sorted list has the available languages first: the divider goes above the first
        // that is not.
        function recount() {
            let count = 0
            for (let i = 0; i < rows.count; ++i) {
                const row = rows.itemAt(i)
                if (row && root.isAvailable(row.code, root.availableRevision))
                    ++count
            }
            availableCount = count
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: pickerButton.left
        anchors.leftMargin: DesignTokens.sizeSpacingSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "languagePickerTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            weight: DesignTokens.weightFontMedium
            elide: Text.ElideRight
        }

        Text {
            objectName: "languagePickerChosen"
            width: parent.width
            text: root.chosenName
            textFormat: Text.PlainText
            color: DesignTokens.colorFontSecondary
            size: DesignTokens.sizeFontSmall
            elide: Text.ElideRight
            visible: !root.narrow
        }
    }

    Button {
        id: pickerButton

        objectName: "languagePickerButton"
        anchors.right: parent.right
        anchors.rightMargin: DesignTokens.sizeSpacingSmall
        anchors.verticalCenter: parent.verticalCenter
        height: DesignTokens.sizeHeightButtonMedium
        type: root.noneChosen ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
        preferredWidth: !root.noneChosen ? DesignTokens.sizeWidthButtonMinWidthSmall
                        : root.narrow ? DesignTokens.sizeWidthButtonMinWidthMedium : DesignTokens.sizeWidthButtonMinWidthLarge
        text: root.noneChosen ? I18n.dTr("transcription", "tr_select") : root.shortForm(root.chosenLanguage)
        icon.source: picker.isOpen ? Icons.iconArrowDropUp : Icons.iconArrowDropDown
        LayoutMirroring.enabled: true
        enabled: root.moderator || root.availableSize > 0
        Accessible.name: root.buttonAccessibleName
        onClicked: picker.toggle()
    }

    Timer {
        id: closeTimer

        interval: 300
        onTriggered: picker.close()
    }

    SelectMenu {
        id: picker

        objectName: "languagePicker"
        preferredWidth: 240
        // A choice closes the list itself, after the tick has been seen.
        closeOnSelect: false
        // At most four fifths of the panel's height.
        topBottomMargin: root.parentHeight > 0 ? Math.max(0, (overlayHeight - 0.8 * root.parentHeight) / 2) : 0
        behavior.attached.target: pickerButton
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: pickerButton.height + DesignTokens.sizeSpacingXSmall

        Repeater {
            id: rows

            model: root.languages
            onCountChanged: internal.recount()
            onItemAdded: internal.recount()
            onItemRemoved: internal.recount()

            ListItemSelectMenuRadioButton {
                id: row

                required property int index
                required property string language
                readonly property string code: language
                readonly property bool available: root.isAvailable(code, root.availableRevision)
                readonly property bool chosen: code === root.chosenLanguage
                readonly property bool dividerAbove: index > 0 && index === root.availableCount
                readonly property string unavailableHint: available ? ""
                    : root.admin ? I18n.dTr("transcription", "tr_language_unavailable_description_admin")
                                 : I18n.dTr("transcription", "tr_language_unavailable_description_moderator")

                objectName: "languagePickerRow_" + code
                width: parent ? parent.width : 0
                visible: available || root.moderator || (root.showChosenUnavailable && chosen)
                height: visible ? implicitHeight : 0
                text: root.languageName(code) + " (" + root.shortForm(code) + ")"
                checkable: false
                checked: available && chosen
                highlightWhenChecked: false
                opacity: available ? 1 : 0.5
                onClicked: root.choose(code)

                ListDivider {
                    objectName: "languagePickerDivider"
                    anchors.top: parent.top
                    width: parent.width
                    visible: row.dividerAbove
                }

                Icon {
                    objectName: "languagePickerUnavailableInfo"
                    parent: row.secondary
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    source: Icons.iconInfoOutline
                    size: DesignTokens.sizeIconSmall
                    color: DesignTokens.colorIconSecondary
                    visible: !row.available
                    T.ToolTip.text: row.unavailableHint
                    T.ToolTip.visible: infoHover.hovered

                    HoverHandler {
                        id: infoHover
                    }
                }
            }
        }
    }
}
