import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Quintel
import Quintel.Accessibility

// The library's modal popup: a panel over a dimmed window, placed by its behaviour, closed by the
// back key or a release outside, giving the focus back when it closes.
Item {
    id: dialog

    property NumberAnimation animatorOverlayOpacity: NumberAnimation {}
    property bool applyFontScaleFactorToPreferredWidth: true
    property bool autoFocusPanelWhenOpened: true
    readonly property alias behavior: dialogBehavior
    property real bottomSheetPadding: 0
    property bool closeOnBackKey: true
    property color colorOverlay: Qt.rgba(0, 0, 0, 0.65)
    default property alias contentColumn: dialogPanel.contentColumn
    readonly property real effectivePreferredWidth: preferredWidth
                                                    * (applyFontScaleFactorToPreferredWidth ? Math.max(SystemFont.fontScaleFactor, 1) : 1)
    property real extraVerticalOffset: 0
    property alias footer: dialogPanel.footer
    property alias header: dialogPanel.header
    readonly property bool isAboutToHide: internal.aboutToHide
    readonly property bool isAboutToShow: internal.aboutToShow
    readonly property bool isOpen: internal.open
    property real leftRightMargin: 0
    property real maximumWidth: Number.POSITIVE_INFINITY
    readonly property Item overlay: T.Overlay.overlay
    readonly property real overlayHeight: overlay ? overlay.height : 0
    readonly property real overlayWidth: overlay ? overlay.width : 0
    readonly property alias panel: dialogPanel
    readonly property alias popup: dialogPopup
    readonly property real popupMaxHeight: overlayHeight - 2 * dialogPopup.padding - 2 * topBottomMargin - extraVerticalOffset
                                           - internal.safeArea.marginTop - internal.safeArea.marginBottom
    readonly property real popupMaxWidth: Math.min(overlayWidth - 2 * dialogPopup.padding - 2 * leftRightMargin
                                                   - internal.safeArea.marginLeft - internal.safeArea.marginRight,
                                                   maximumWidth)
    property real preferredWidth: 280
    property bool refocusPreviousFocusItemOnClose: true
    readonly property bool squeezedHorizontally: effectivePreferredWidth > popupMaxWidth
    property alias title: dialogPanel.title
    property real topBottomMargin: 0

    signal openCompleted()

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0

    QtObject {
        id: internal

        readonly property var safeArea: Platform.mobileDeviceUtils.safeArea
        property bool aboutToHide: false
        property bool aboutToShow: false
        property bool open: false
        property Item previousFocusItem: null
        property int viewStateAtOpen: 0
    }

    DialogBehavior {
        id: dialogBehavior
        attached.overlayHorizontalMargin: dialog.leftRightMargin
        attached.overlayVerticalMargin: dialog.topBottomMargin
        attached.target: dialog
        bottomSheetPadding: dialog.bottomSheetPadding
        enabled: dialog.isAboutToShow || dialog.isOpen
        overlay: dialog.overlay
        panel: dialogPanel
        popoutTopCenteredYOffset: dialog.topBottomMargin
        popup: dialogPopup
    }

    Loader {
        active: dialog.isAboutToShow || dialog.isOpen
        sourceComponent: DialogRefCounter {
            item: dialogPanel
        }
    }

    T.Popup {
        id: dialogPopup

        closePolicy: T.Popup.CloseOnReleaseOutside
        modal: true
        focus: dialog.autoFocusPanelWhenOpened
        width: Math.round(Math.min(dialog.effectivePreferredWidth, dialog.popupMaxWidth))
        height: dialogPanel.implicitHeight

        T.Overlay.modal: Rectangle {
            color: dialog.colorOverlay
            // The fade is handed to the behaviour once the overlay is complete rather than declared in
            // it: a declared one is resolved on the first fade, and an overlay made while the popup is
            // open first fades when the popup goes, which may be while this dialog is being destroyed.
            Behavior on opacity {
                id: overlayFade
            }
            Component.onCompleted: overlayFade.animation = dialog.animatorOverlayOpacity
        }

        contentItem: Panel {
            id: dialogPanel
            focus: true
            Accessible.description: QuintelAccessibility.i18n.tr_press_to_close_dialog
            Accessible.name: QuintelAccessibility.i18n.dialogTitle(title)
            autoSizeHeight: true
            maximumAutoHeight: dialog.popupMaxHeight
            enabled: dialog.isOpen || dialog.isAboutToShow || dialog.isAboutToHide
            visible: enabled
            onKeyBackPressed: function (event) {
                if (!dialog.closeOnBackKey) {
                    event.accepted = false
                    return
                }
                event.accepted = true
                dialogPopup.close()
            }
        }

        onAboutToShow: {
            // Taken before the popup moves the focus.
            var window = dialog.Window.window
            internal.previousFocusItem = window ? window.activeFocusItem : null
            internal.aboutToHide = false
            internal.aboutToShow = true
        }
        onOpened: {
            if (dialog.autoFocusPanelWhenOpened)
                FocusTool.autoFocusFirst(dialogPanel)
            internal.viewStateAtOpen = QuintelViewState.state
            internal.open = true
            internal.aboutToShow = false
            dialog.openCompleted()
        }
        onAboutToHide: {
            internal.aboutToShow = false
            internal.aboutToHide = true
        }
        onClosed: {
            internal.open = false
            internal.aboutToHide = false
            if (dialog.refocusPreviousFocusItemOnClose && internal.previousFocusItem
                    && QuintelViewState.state === internal.viewStateAtOpen)
                Utils.forceActiveFocusWithLastReason(internal.previousFocusItem)
        }
    }
}
