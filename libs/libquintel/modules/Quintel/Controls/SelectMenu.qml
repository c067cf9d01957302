import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import QtQuick.Templates as T

// A popup list of choices built from a model and a delegate and/or declared items; it reports the
// chosen entry and puts the focus on the checked one when it opens.
QuintelControls.Dialog {
    id: menu

    default property alias __data: column.__data
    property bool closeOnSelect: true
    property Component delegate: null
    property alias extraItemsBottom: bottomColumn.data
    property alias extraItemsTop: topColumn.data
    readonly property alias menuFlickable: column
    readonly property alias menuItems: column.columnItem
    property var model: undefined
    property T.ScrollBar scrollBar: null
    readonly property var selectedDelegateItem: internal.selectedDelegateItem
    readonly property var selectedModelItem: internal.selectedModelItem

    signal wantsSelect(var item)

    function open() { popup.open() }
    function close() { popup.close() }
    function toggle() {
        if (isOpen)
            close()
        else
            open()
    }

    function emitSelectionRequestSignal(model) {
        wantsSelect(model)
        ensureItemFocus()
        if (closeOnSelect)
            popup.close()
    }

    function ensureItemFocus() {
        if (internal.selectedDelegateItem) {
            Utils.forceActiveFocusWithLastReason(internal.selectedDelegateItem)
            return
        }
        var children = column.columnItem.children
        for (var i = 0; i < children.length; ++i) {
            if (children[i].checked === true) {
                Utils.forceActiveFocusWithLastReason(children[i])
                return
            }
        }
        panel.contentStructure.focusFirstInContent()
    }

    autoFocusPanelWhenOpened: false
    behavior.attached.verticalStrategy: QuintelControls.DialogStyleAttached.PositioningStrategy.Push
    panel.allowTabShielding: true
    panel.autoSizeHeight: true
    panel.keyboardInteractionEnabled: true
    panel.keyboardWrapAroundDesired: true

    onOpenCompleted: ensureItemFocus()
    onModelChanged: refocusTimer.restart()

    QtObject {
        id: internal

        property var selectedModelItem: null
        property var selectedDelegateItem: null

        function select(delegateItem, modelItem) {
            selectedDelegateItem = delegateItem
            selectedModelItem = modelItem
        }
    }

    Timer {
        id: refocusTimer
        interval: 100
        onTriggered: menu.ensureItemFocus()
    }

    contentColumn: ListItemColumn {
        id: column

        height: Math.min(implicitHeight, menu.panel.maximumContentHeight)
        T.ScrollBar.vertical: menu.scrollBar

        Column {
            id: topColumn
            width: parent ? parent.width : 0
        }

        Repeater {
            model: menu.delegate ? menu.model : undefined

            delegate: Item {
                id: wrapper

                required property int index
                required property var model
                readonly property var capturedModelData: model ? model.modelData : null

                width: parent ? parent.width : 0
                height: loader.item && loader.item.visible ? loader.height : 0

                Loader {
                    id: loader

                    property int index: wrapper.index
                    property var model: wrapper.model ? wrapper.model : undefined
                    property var modelData: wrapper.capturedModelData !== null && wrapper.capturedModelData !== undefined
                                            ? wrapper.capturedModelData : undefined

                    width: parent.width
                    sourceComponent: menu.delegate

                    onLoaded: {
                        if (item.checked === true)
                            internal.select(item, loader.model)
                    }
                }

                Connections {
                    target: loader.item
                    ignoreUnknownSignals: true
                    function onCheckedChanged() {
                        if (loader.item.checked === true)
                            internal.select(loader.item, loader.model)
                    }
                }

                // One request per click: a delegate with a clicked signal of its own is heard
                // through it (the library's controls relay their mouse area's clicks and their
                // key and screen-reader activations there); a mouse area is heard only when the
                // delegate has no such signal.
                readonly property bool hasOwnClicked: loader.item !== null && typeof loader.item.clicked === "function"
                Connections {
                    target: wrapper.hasOwnClicked ? loader.item : null
                    ignoreUnknownSignals: true
                    function onClicked(mouse) { wrapper.request(mouse) }
                }
                Connections {
                    target: !wrapper.hasOwnClicked && loader.item && loader.item.mouseArea ? loader.item.mouseArea : null
                    ignoreUnknownSignals: true
                    function onClicked(mouse) { wrapper.request(mouse) }
                }

                function request(mouse) {
                    if (!mouse || mouse.button === Qt.LeftButton)
                        menu.emitSelectionRequestSignal(loader.model)
                }
            }
        }

        Column {
            id: bottomColumn
            width: parent ? parent.width : 0
        }
    }
}
