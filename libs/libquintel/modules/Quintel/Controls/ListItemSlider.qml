import QtQuick
import Quintel
import Quintel.Accessibility

// A list entry with a label, a slider and a numeric field that stay in step.
BaseListItem {
    id: item

    readonly property alias errorIndicator: errorBar
    property alias from: slider.from
    property real initialValue: value
    readonly property alias input: field
    property real labelMultiplier: 1
    readonly property alias primaryText: label
    readonly property alias slider: slider
    property string sliderAccessibleName: label.rawText
    property alias stepSize: slider.stepSize
    readonly property alias suffix: suffixText
    property alias text: label.text
    property alias to: slider.to
    property alias value: slider.value

    signal changed(real value)

    // Decimals and integer length come from the products rounded to 12 significant digits, so
    // that 0.07 * 100 reads 7, not 7.000000000000001.
    function _numberText(value) {
        return String(Number(Number(value).toPrecision(12)))
    }
    function _decimals() {
        var text = _numberText(stepSize * labelMultiplier)
        var point = text.indexOf(".")
        return point < 0 ? 0 : text.length - point - 1
    }
    function _integerLength() {
        var text = _numberText(to * labelMultiplier)
        var point = text.indexOf(".")
        return point < 0 ? text.length : point
    }

    function getInputTextFromValue(value) {
        return (value * labelMultiplier).toFixed(_decimals())
    }

    function setValue(v) {
        var rounded = v
        if (stepSize !== 0)
            rounded = Math.floor(v / stepSize + 0.5) * stepSize
        if (rounded !== slider.value)
            slider.value = rounded
        field.text = getInputTextFromValue(v)
        if (internal.firstCallDone)
            changed(v)
        internal.firstCallDone = true
    }

    Accessible.ignored: true
    activeFocusOnKeyboardNav: true
    allowNavigationFocus: true
    hoverEnabled: false
    interactive: false
    keyboardInteractionEnabled: true
    keyboardNavigationDirection: KeyboardControl.KeyboardNavigationDirection.None
    displayPrimaryPreferred: label.text !== ""
    primarySize: label.implicitWidth

    onKeyLeftPressed: function (event) {
        event.accepted = true
        slider.decrease()
    }
    onKeyRightPressed: function (event) {
        event.accepted = true
        slider.increase()
    }

    Component.onCompleted: {
        slider.value = initialValue
        setValue(slider.value)
    }

    QtObject {
        id: internal
        property bool firstCallDone: false
    }

    Text {
        id: label
        parent: item.primary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    Slider {
        id: slider
        parent: item.content
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: parent ? parent.width : 0
        Accessible.name: item.sliderAccessibleName
        Accessible.description: field.text + suffixText.text
        activeFocusOnTab: false
        onValueChanged: item.setValue(value)
    }

    Row {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined

        TextInput {
            id: field

            readonly property int maximumChars: item._integerLength() + item._decimals() + (item._decimals() > 0 ? 1 : 0)

            anchors.verticalCenter: parent.verticalCenter
            enabled: item.enabled
            activeFocusOnTab: item.activeFocus
            horizontalAlignment: TextInput.AlignRight
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            selectByMouse: true
            maximumLength: maximumChars
            width: widthMetrics.advanceWidth + leftPadding + rightPadding
            Accessible.name: item.sliderAccessibleName
            validator: DoubleValidator {
                bottom: item.from * item.labelMultiplier
                top: item.to * item.labelMultiplier
                decimals: item._decimals()
                notation: DoubleValidator.StandardNotation
                locale: "C"
            }

            TextMetrics {
                id: widthMetrics
                font: field.font
                text: item.getInputTextFromValue(item.to)
            }

            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Tab) {
                    event.accepted = true
                    var next = field.nextItemInFocusChain(true)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                } else if (event.key === Qt.Key_Escape) {
                    var previous = field.nextItemInFocusChain(false)
                    if (previous)
                        previous.forceActiveFocus(Qt.BacktabFocusReason)
                }
            }
            onEditingFinished: {
                if (acceptableInput)
                    item.setValue(Number(text) / item.labelMultiplier)
            }

            MouseArea {
                anchors.fill: parent
                enabled: !field.activeFocus
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    field.forceActiveFocus(Qt.MouseFocusReason)
                    field.selectAll()
                }
            }

            Rectangle {
                id: errorBar
                anchors.top: parent.bottom
                width: parent.width
                opacity: field.acceptableInput ? 0 : 1
                visible: opacity > 0

                Behavior on opacity {
                    enabled: internal.firstCallDone
                    NumberAnimation {}
                }
            }

            VisualFocusIndicator {
                target: field
            }
        }

        Text {
            id: suffixText
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
        }
    }
}
