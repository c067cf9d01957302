import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The room administrator's list of languages: a tick for each the room makes available; a click
// adds or removes it.
ListSubView {
    id: root

    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    // The languages offered.
    property var languages: null
    readonly property QtObject availableModel: manager ? manager.translationLanguageModel : null
    readonly property int availableSize: availableModel && availableModel.size !== undefined ? availableModel.size : 0
    // Counts the changes of the available set, so bindings re-read it even when its size stays.
    property int availableRevision: 0

    function isAvailable(code, revision) {
        return !!availableModel && availableModel.contains(code) === true
    }
    function toggle(code) {
        if (!manager)
            return
        if (isAvailable(code, availableRevision))
            manager.removeTranslationLanguage(code)
        else
            manager.addTranslationLanguage(code)
    }

    ListView {
        id: list

        Connections {
            target: root.availableModel
            ignoreUnknownSignals: true

            function onSizeChanged() { ++root.availableRevision }
            function onModelReset() { ++root.availableRevision }
            function onRowsInserted() { ++root.availableRevision }
            function onRowsRemoved() { ++root.availableRevision }
            function onDataChanged() { ++root.availableRevision }
        }

        objectName: "languageAvailabilityList"
        clip: true
        model: root.languages
        delegate: ListItemSelectMenuCheckBox {
            required property string language

            objectName: "languageAvailability_" + language
            width: ListView.view ? ListView.view.width : 0
            text: I18n.dTr("language", "tr_" + language)
            checked: root.isAvailable(language, root.availableRevision)
            onClicked: {
                root.toggle(language)
                // The tick follows the room's set, not the click.
                checked = Qt.binding(function () { return root.isAvailable(language, root.availableRevision) })
            }
        }

        PanelFadeout {
            anchors.top: parent.top
            width: parent.width
            show: !list.atYBeginning
        }

        PanelFadeout {
            anchors.bottom: parent.bottom
            width: parent.width
            invert: true
            show: !list.atYEnd
        }
    }
}
