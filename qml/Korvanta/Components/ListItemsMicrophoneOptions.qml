import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The microphone's options: echo and noise cancellation and the microphone test.
Column {
    id: root

    property bool show: true

    objectName: "listItemsMicrophoneOptions"
    width: parent ? parent.width : 0
    visible: show

    ListItemSwitchEchoCancellation {
        width: root.width
        contentVerticalPadding: DesignTokens.sizeSpacingXxSmall
        preferredHeight: DesignTokens.sizeHeightListItemXSmall
    }

    ListItemSwitchNoiseCancellation {
        width: root.width
        contentVerticalPadding: DesignTokens.sizeSpacingXxSmall
        preferredHeight: DesignTokens.sizeHeightListItemXSmall
    }

    ListDivider {}

    ListItemMicrophoneTest {
        width: root.width
    }
}
