import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components
import Korvanta.Assets.Icons

// A newer version is downloaded in the background. "Install update" installs at once when the
// download is complete; during the download it waits for it and installs as soon as it is ready.
PanelAppStateView {
    id: view

    // The last reported download progress as a fraction, or 1 once the setup is ready.
    readonly property real downloadProgress: internal.ready ? 1 : internal.lastPercent / 100
    // The user asked to install while the download still runs; lives only as long as the view.
    readonly property bool updateWhenReady: internal.updateWhenReady

    function install() {
        if (internal.ready) {
            internal.installNow()
            return
        }
        internal.updateWhenReady = true
    }

    function skip() {
        internal.updateWhenReady = false
        App.skipUpdate()
    }

    objectName: "updateAvailableView"
    preferredWidth: 400

    Component.onCompleted: {
        decorationStates.state = "shown"
        titleText.forceActiveFocus(Qt.OtherFocusReason)
    }

    QtObject {
        id: internal

        property bool updateWhenReady: false
        property int lastPercent: 0
        readonly property bool ready: App.updateStatus === Updater.UpdateReady

        function installNow() {
            internal.updateWhenReady = false
            if (typeof app !== "undefined" && app && app.analytics)
                app.analytics.trackAppExitUpdate()
            App.startUpdateProcess()
        }
    }

    Connections {
        target: App

        function onUpdateDownloadProgress(percent) {
            internal.lastPercent = Math.max(0, Math.min(100, percent))
        }

        function onUpdateStatusChanged() {
            if (internal.updateWhenReady && internal.ready)
                internal.installNow()
        }
    }

    background: Q.SVG {
        id: decoration
        objectName: "updateAvailableDecoration"
        anchors.centerIn: parent
        width: 530
        height: 530
        source: "qrc:/qt/qml/Korvanta/Assets/Decoration/dc_update_available.svg"
        color: DesignTokens.colorIconHint
        colorize: true
        opacity: 0
        scale: 0.95

        StateGroup {
            id: decorationStates
            states: State {
                name: "shown"
                PropertyChanges {
                    target: decoration
                    opacity: DesignTokens.isDarkTheme ? 0.08 : 0.1
                    scale: 1
                }
            }
            transitions: Transition {
                NumberAnimation {
                    properties: "opacity,scale"
                    duration: DesignTokens.timeDurationSlow
                }
            }
        }
    }

    Column {
        width: parent.width
        spacing: DesignTokens.sizeSpacingSmall
        topPadding: DesignTokens.sizeSpacingMedium
        bottomPadding: DesignTokens.sizeSpacingMedium
        leftPadding: DesignTokens.sizeSpacingMedium
        rightPadding: DesignTokens.sizeSpacingMedium

        TextH3 {
            id: titleText
            objectName: "updateAvailableTitle"
            width: parent.width - parent.leftPadding - parent.rightPadding
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            activeFocusOnTab: true
            text: internal.updateWhenReady ? I18n.dTr("entry", "tr_downloading_new_version")
                                           : I18n.dTr("entry", "tr_new_version_available")
        }

        ButtonAccent {
            id: installButton
            objectName: "buttonInstallUpdate"
            width: parent.width - parent.leftPadding - parent.rightPadding
            height: DesignTokens.sizeHeightButtonXxLarge
            boldLabel: true
            busy: internal.updateWhenReady
            text: I18n.dTr("entry", "tr_install_update")
            onClicked: view.install()

            // The download's progress fills the button's background.
            ButtonProgressBar {
                objectName: "installUpdateProgress"
                parent: installButton.backgroundRectangle
                parentButton: installButton
                progress: view.downloadProgress
                animationDuration: 500
                scale: view.downloadProgress >= 1 ? 1.05 : 1
                Behavior on scale {
                    SpringAnimation {
                        damping: 0.3
                        mass: 3
                        spring: 5
                    }
                }
            }
        }

        Button {
            objectName: "buttonSkipUpdate"
            width: parent.width - parent.leftPadding - parent.rightPadding
            height: DesignTokens.sizeHeightButtonXxLarge
            flat: true
            text: I18n.dTr("entry", "tr_skip_update")
            onClicked: view.skip()
        }

        Divider {
            width: parent.width - parent.leftPadding - parent.rightPadding
        }

        Button {
            objectName: "buttonDiscoverWhatsNew"
            width: parent.width - parent.leftPadding - parent.rightPadding
            flat: true
            icon.source: Icons.iconGift
            text: I18n.dTr("update", "tr_discover_whats_new")
            onClicked: whatsNewDialog.popup.open()
        }
    }

    // Over the panel rather than in its content: the dialog's item is as high as its parent, and
    // in the content column it would stretch the panel to the window's height.
    foregroundLayer: Dialog {
        id: whatsNewDialog
        objectName: "dialogWhatsNew"
        preferredWidth: 640
        panel.bottomPadding: DesignTokens.sizeSpacingSmall
        title: I18n.dTr("update", "tr_discover_whats_new")

        header: Item {
            width: parent ? parent.width : 0
            implicitHeight: whatsNewBack.height + 2 * DesignTokens.sizeSpacingXSmall

            ButtonRoundBack {
                id: whatsNewBack
                objectName: "buttonWhatsNewBack"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                onClicked: whatsNewDialog.popup.close()
            }

            TextH3 {
                objectName: "whatsNewTitle"
                anchors.left: whatsNewBack.right
                anchors.right: parent.right
                anchors.leftMargin: DesignTokens.sizeSpacingXSmall
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: titleText.text
            }
        }

        // Made with each opening, so that every opening fetches the notes afresh.
        Loader {
            objectName: "whatsNewFeedLoader"
            width: parent ? parent.width : 0
            active: whatsNewDialog.isAboutToShow || whatsNewDialog.isOpen || whatsNewDialog.isAboutToHide
            sourceComponent: ContentNewsFeed {
                width: parent ? parent.width : 0
                maximumHeight: whatsNewDialog.panel.maximumContentHeight
                topPadding: DesignTokens.sizeSpacingMedium
                bottomPadding: DesignTokens.sizeSpacingMedium
                scrollbar.disableSlimMode: true

                footer: ButtonAccent {
                    objectName: "buttonWhatsNewGotIt"
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    text: I18n.dTr("update", "tr_got_it")
                    onClicked: whatsNewDialog.popup.close()
                }
            }
        }
    }
}
