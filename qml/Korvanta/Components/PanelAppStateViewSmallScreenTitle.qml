import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The title bar of a full-window panel on a small screen, where the view's own header is hidden:
// the text, the view's back button when asked for, and stand-ins for the view's help and settings
// buttons that look like them and press them.
Loader {
    id: root

    required property Item parentBaseAppStateView
    property bool showBackButton: false
    property string text

    objectName: "panelAppStateViewSmallScreenTitle"
    active: false
    visible: active
    width: parent ? parent.width : 0

    sourceComponent: Item {
        implicitHeight: DesignTokens.sizeHeightListItemSmall
        height: implicitHeight

        ButtonRoundBack {
            id: back

            objectName: "smallScreenTitleBackButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showBackButton
            onClicked: {
                const view = root.parentBaseAppStateView
                if (view && view.backButton)
                    view.backButton.clicked()
            }
        }

        Text {
            objectName: "smallScreenTitleText"
            anchors.left: back.visible ? back.right : parent.left
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.right: buttons.left
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.text
        }

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignTokens.sizeSpacingXSmall

            Repeater {
                model: [
                    { name: "smallScreenTitleSettingsButton", source: "settingsButton" },
                    { name: "smallScreenTitleHelpButton", source: "helpButton" }
                ]
                delegate: ButtonRound {
                    required property var modelData
                    readonly property Item original: root.parentBaseAppStateView
                                                     ? root.parentBaseAppStateView[modelData.source] || null : null

                    objectName: modelData.name
                    flat: true
                    icon.source: original ? original.icon.source : ""
                    text: original ? original.text : ""
                    onClicked: {
                        if (original)
                            original.clicked()
                    }
                }
            }
        }
    }
}
