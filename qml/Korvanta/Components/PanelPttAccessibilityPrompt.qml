import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Asks for the permission to read the keyboard globally, which push-to-talk needs on macOS.
Panel {
    id: root

    readonly property bool pushToTalk: typeof app !== "undefined" && app && app.settings && app.settings.pushToTalk
                                       ? app.settings.pushToTalk.value === true : false

    objectName: "panelPttAccessibilityPrompt"
    visible: pushToTalk && trustChecker.isUntrusted

    MacOSProcessTrustChecker {
        id: trustChecker
        enabled: root.pushToTalk
    }

    Column {
        id: column

        width: parent ? parent.width : 0
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingSmall

        Text {
            width: column.width - 2 * column.padding
            wrapMode: Text.WordWrap
            text: I18n.dTr("setting", "tr_accessibility_warning_message")
        }

        ButtonAccent {
            objectName: "buttonPttAuthorize"
            width: column.width - 2 * column.padding
            height: DesignTokens.sizeHeightButtonXxLarge
            text: I18n.dTr("control", "tr_authorize")
            onClicked: App.systemUtilities.openSystemAccessibilityList()
        }

        Button {
            objectName: "buttonPttLearnMore"
            width: column.width - 2 * column.padding
            height: DesignTokens.sizeHeightButtonXxLarge
            flat: true
            text: I18n.dTr("help", "tr_learn_more")
            onClicked: ExternalLink.supportCenter(ExternalLink.supportAuthorizeCameraMicrophoneAndAccessibilityFeatureOnMacos)
        }
    }
}
