import QtQuick
import QtQuick.Templates as T
import Quintel

// Chooses a dialog's presentation style by device kind and applies it to its popup.
Object {
    id: behavior

    enum DialogStyle {
        Attached = 0,
        PopupCentered = 1,
        PopupCenteredTop = 2,
        Fullscreen = 3,
        BottomSheet = 4
    }

    readonly property alias attached: attachedStyle
    readonly property real attachedTargetHeight: currentStyle === DialogBehavior.DialogStyle.Attached
                                                 ? (attachedStyle.target ? attachedStyle.target.height : 0) : 0
    property real bottomSheetPadding: 0
    readonly property int currentStyle: Platform.deviceTablet ? preferredStyleTablet
                                                              : Platform.devicePhone ? preferredStylePhone
                                                                                     : preferredStyleDesktop
    property bool enabled: false
    property Item overlay: null
    property Item panel: null
    property real popoutTopCenteredYOffset: 0
    property T.Popup popup: null
    property int preferredStyleDesktop: DialogBehavior.DialogStyle.PopupCentered
    property int preferredStylePhone: preferredStyleTablet
    property int preferredStyleTablet: preferredStyleDesktop

    DialogStyleAttached {
        id: attachedStyle
    }

    property Item _internal: Item {
        id: internal

        readonly property var safeArea: Platform.mobileDeviceUtils.safeArea
        readonly property real overlayWidth: behavior.overlay ? behavior.overlay.width : 0
        readonly property real overlayHeight: behavior.overlay ? behavior.overlay.height : 0
        readonly property real popupWidth: behavior.popup ? behavior.popup.width : 0
        readonly property real popupHeight: behavior.popup ? behavior.popup.height : 0
        readonly property real popupPadding: behavior.popup ? behavior.popup.padding : 0
        readonly property real centredX: Math.round((overlayWidth - popupWidth) / 2)
        property real attachedX: positioner.item ? positioner.item.offsetX : 0
        property real attachedY: positioner.item ? positioner.item.offsetY : 0

        states: [
            State {
                name: "catch_invalid"
                when: !behavior.overlay || !behavior.popup
            },
            State {
                name: "fullscreen"
                when: behavior.currentStyle === DialogBehavior.DialogStyle.Fullscreen
                PropertyChanges {
                    target: behavior.popup
                    parent: behavior.overlay
                    modal: true
                    x: 0
                    y: 0
                    width: internal.overlayWidth
                    height: internal.overlayHeight
                }
                PropertyChanges {
                    target: behavior.panel
                    radius: 0
                }
            },
            State {
                name: "popup_centered"
                when: behavior.currentStyle === DialogBehavior.DialogStyle.PopupCentered
                PropertyChanges {
                    target: behavior.popup
                    parent: behavior.overlay
                    modal: true
                    x: internal.centredX
                    y: Math.round((internal.overlayHeight - internal.popupHeight) / 2)
                }
            },
            State {
                name: "popup_centered_top"
                when: behavior.currentStyle === DialogBehavior.DialogStyle.PopupCenteredTop
                PropertyChanges {
                    target: behavior.popup
                    parent: behavior.overlay
                    modal: true
                    x: internal.centredX
                    y: behavior.popoutTopCenteredYOffset + internal.safeArea.marginTop
                }
            },
            State {
                name: "bottom_sheet"
                when: behavior.currentStyle === DialogBehavior.DialogStyle.BottomSheet
                PropertyChanges {
                    target: behavior.popup
                    parent: behavior.overlay
                    modal: true
                    width: internal.overlayWidth - internal.safeArea.marginLeft - internal.safeArea.marginRight
                           - 2 * behavior.bottomSheetPadding
                    x: internal.centredX
                    y: Math.round(internal.overlayHeight - internal.popupHeight) - internal.popupPadding
                       - internal.safeArea.marginBottom
                       - (internal.safeArea.marginBottom !== 0 ? 0 : behavior.bottomSheetPadding)
                }
            },
            State {
                name: "attached"
                when: behavior.currentStyle === DialogBehavior.DialogStyle.Attached
                PropertyChanges {
                    target: behavior.popup
                    parent: attachedStyle.target
                    x: internal.attachedX
                    y: internal.attachedY
                }
            }
        ]

        Loader {
            id: positioner
            active: behavior.enabled && behavior.currentStyle === DialogBehavior.DialogStyle.Attached
            sourceComponent: QtObject {
                id: placement

                property real offsetX: 0
                property real offsetY: 0
                property point pointOffset: Qt.point(0, 0)

                function recompute() {
                    var target = attachedStyle.target
                    if (!target)
                        return
                    var scene = target.mapToItem(null, 0, 0)
                    var px = Math.round(scene.x)
                    var py = Math.round(scene.y)
                    if (attachedStyle.pointMode)
                        pointOffset = Qt.point(Math.round(attachedStyle.targetOffset.x * target.width),
                                               Math.round(attachedStyle.targetOffset.y * target.height))
                    offsetX = attachedStyle.placeAxis(px, target.width, internal.popupWidth, internal.overlayWidth,
                                                      attachedStyle.horizontalMargin, attachedStyle.overlayHorizontalMargin,
                                                      pointOffset.x, attachedStyle.pointMode,
                                                      attachedStyle.horizontalPreference, attachedStyle.horizontalStrategy)
                    offsetY = attachedStyle.placeAxis(py, target.height, internal.popupHeight, internal.overlayHeight,
                                                      attachedStyle.verticalMargin, attachedStyle.overlayVerticalMargin,
                                                      pointOffset.y, attachedStyle.pointMode,
                                                      attachedStyle.verticalPreference, attachedStyle.verticalStrategy)
                }

                property Connections _inputs: Connections {
                    target: internal
                    function onOverlayWidthChanged() { placement.recompute() }
                    function onOverlayHeightChanged() { placement.recompute() }
                    function onPopupWidthChanged() { placement.recompute() }
                    function onPopupHeightChanged() { placement.recompute() }
                }
                property Item watchedTarget: attachedStyle.target
                property point watchedTargetOffset: attachedStyle.targetOffset
                // The target and each item above it: a move of any of them moves the target in
                // the scene, and the popup follows at once, not one poll later (a window that
                // narrows moves the target after the overlay has already changed its size).
                property var watchedChain: []

                function unwatchChain() {
                    for (const link of watchedChain) {
                        if (!link)
                            continue
                        link.xChanged.disconnect(recompute)
                        link.yChanged.disconnect(recompute)
                        link.widthChanged.disconnect(recompute)
                        link.heightChanged.disconnect(recompute)
                        link.parentChanged.disconnect(watchChain)
                    }
                    watchedChain = []
                }

                function watchChain() {
                    unwatchChain()
                    const chain = []
                    for (let link = attachedStyle.target; link; link = link.parent) {
                        link.xChanged.connect(recompute)
                        link.yChanged.connect(recompute)
                        link.widthChanged.connect(recompute)
                        link.heightChanged.connect(recompute)
                        link.parentChanged.connect(watchChain)
                        chain.push(link)
                    }
                    watchedChain = chain
                    recompute()
                }

                onWatchedTargetChanged: watchChain()
                onWatchedTargetOffsetChanged: recompute()
                Component.onCompleted: watchChain()
                Component.onDestruction: unwatchChain()
                // Besides the moves: transforms and scale report nothing.
                property Timer _poll: Timer {
                    interval: 100
                    repeat: true
                    running: true
                    triggeredOnStart: true
                    onTriggered: placement.recompute()
                }
            }
        }
    }
}
