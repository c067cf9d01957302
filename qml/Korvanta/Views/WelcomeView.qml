import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The first start: a welcome with room for a first look at the settings before the user goes
// on. "Continue" stores the acceptance, so the view does not come back on later starts.
PanelAppStateView {
    id: view

    // The stack's root page; its entries and the settings pages they push come later.
    readonly property alias stack: stack

    function accept() {
        App.welcomeAccepted = true
    }

    objectName: "welcomeView"
    preferredWidth: 432
    title: I18n.dTr("onboarding", "tr_welcome_title")
    viewSupportsXSSmallScreenHeightBreakpoint: true
    // A settings page takes the whole panel.
    showBackgroundItems: stack.atRoot

    Component.onCompleted: titleText.forceActiveFocus(Qt.OtherFocusReason)

    Connections {
        target: view.keyboardControl

        function onKeyInteractPressed(event) {
            continueButton.clicked()
            // The accessibility action comes without a key event.
            if (event)
                event.accepted = true
        }
    }

    Q.BaseContentStructure {
        id: structure
        objectName: "welcomeContentStructure"
        width: parent ? parent.width : 0
        autoSizeHeight: true
        maximumAutoHeight: view.maxContentHeight

        header: Column {
            width: structure.width
            visible: stack.atRoot
            spacing: DesignTokens.sizeSpacingSmall
            bottomPadding: DesignTokens.sizeSpacingSmall

            Icon {
                objectName: "welcomeProductIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: view.height >= Style.appMinimumHeight
                source: Icons.iconKorvantaIcon
                color: DesignTokens.colorIconBrandAlt
                size: DesignTokens.sizeIconXxLarge
            }

            Text {
                id: titleText
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                heading: true
                activeFocusOnTab: true
                size: DesignTokens.sizeFontXLarge
                weight: DesignTokens.weightFontBold
                text: I18n.dTr("onboarding", "tr_welcome_title")
            }

            TextSecondary {
                objectName: "welcomeDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: I18n.dTr("onboarding", "tr_welcome_description")
            }
        }

        StackView {
            id: stack
            objectName: "welcomeStack"
            width: structure.width
            height: view.screenBreakpointIsSmallScreen ? structure.maximumContentHeight
                                                       : (currentView ? Math.min(currentView.implicitHeight,
                                                                                 structure.maximumContentHeight) : 0)
            implicitHeight: height
            rootView: Item {
                objectName: "welcomeStackRoot"
            }
        }

        footer: Item {
            width: structure.width
            height: continueButton.height + 2 * DesignTokens.sizeSpacingSmall
            visible: stack.atRoot

            ButtonAccent {
                id: continueButton
                objectName: "buttonWelcomeContinue"
                anchors.centerIn: parent
                height: DesignTokens.sizeHeightButtonXxLarge
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
                boldLabel: true
                text: I18n.dTr("onboarding", "tr_continue")
                onClicked: view.accept()
            }
        }
    }
}
