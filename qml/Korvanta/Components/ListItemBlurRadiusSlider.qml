import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The size of the sharp focus area of the simple blur, 40 to 100 %. The slider and the setting
// follow each other.
ListItemSlider {
    id: root

    readonly property QtObject sizeSetting: typeof app !== "undefined" && app && app.settings
                                            ? app.settings.faceVideoBlurSize || null : null

    objectName: "listItemBlurRadiusSlider"
    width: parent ? parent.width : 0
    from: 40
    to: 100
    stepSize: 1
    suffix.text: "%"
    sliderAccessibleName: I18n.dTr("setting", "tr_background_blur_size")
    preferredHeight: DesignTokens.sizeHeightListItemSmall
    initialValue: sizeSetting && sizeSetting.value !== undefined ? Number(sizeSetting.value) : 75

    // The slider clamps its value into the range while it is being created; that value is not the
    // user's choice and must not overwrite the stored size.
    QtObject {
        id: internal
        property bool created: false
    }

    Component.onCompleted: {
        if (sizeSetting && sizeSetting.value !== undefined && value !== Number(sizeSetting.value))
            value = Number(sizeSetting.value)
        internal.created = true
    }

    onValueChanged: {
        if (internal.created && sizeSetting && Number(sizeSetting.value) !== value)
            sizeSetting.value = value
    }

    Connections {
        target: root.sizeSetting
        ignoreUnknownSignals: true

        function onValueChanged() {
            const size = Number(root.sizeSetting.value)
            if (root.value !== size)
                root.value = size
        }
    }
}
