import QtQuick
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util
import Korvanta.Analytics
import Korvanta.Components

// The frame of every full-window view: a header with the back button and the company logo at the
// left and the help and settings buttons at the right, the legal footer at the bottom, the back
// key and the page view of the view. The document's children go into `contentItem`, which fills
// the frame behind the header and footer.
Q.SafeArea {
    id: view

    // Shows the back button and lets the back key act.
    property bool allowGoBackAction: false
    // The header and footer.
    property bool showBackgroundItems: true
    readonly property real headerHeight: Math.max(headerLeft.height, headerRight.height)

    readonly property alias analyticsPulse: tracker
    readonly property alias backButton: backButton
    readonly property alias backgroundItems: backgroundItems
    readonly property alias contentItem: contentHolder
    default property alias contentData: contentHolder.data
    readonly property alias footerLegal: footerLegalSlot
    readonly property alias headerOptionsLeft: headerLeft
    readonly property alias headerOptionsRight: headerRight
    readonly property alias helpButton: helpButton
    readonly property alias keyboardControl: keyboardControl
    readonly property alias logo: logoSlot
    readonly property alias settingsButton: settingsButton

    signal goBack

    // The frame's own items; the document's children go to the content (the default property).
    data: [
        QC.KeyboardControl {
            id: keyboardControl

            objectName: "appStateViewKeyboardControl"
            anchors.fill: parent
            anchors.margins: DesignTokens.sizeSpacingSmall

            onKeyBackPressed: function (event) {
                if (!view.allowGoBackAction)
                    return
                backButton.clicked()
                event.accepted = true
            }

            Item {
                id: contentHolder
                objectName: "appStateViewContent"
                anchors.fill: parent
            }

            Item {
                id: backgroundItems

                objectName: "appStateViewBackgroundItems"
                anchors.fill: parent
                visible: view.showBackgroundItems

                Row {
                    id: headerLeft

                    objectName: "appStateViewHeaderLeft"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    spacing: DesignTokens.sizeSpacingSmall

                    ButtonRoundBack {
                        id: backButton

                        objectName: "appStateViewBackButton"
                        anchors.verticalCenter: parent.verticalCenter
                        size: DesignTokens.sizeHeightButtonSmall
                        visible: view.allowGoBackAction
                        enabled: view.allowGoBackAction
                        onClicked: view.goBack()
                    }

                    DividerVertical {
                        objectName: "appStateViewHeaderDivider"
                        anchors.verticalCenter: parent.verticalCenter
                        height: DesignTokens.sizeHeightButtonSmall
                        visible: backButton.visible && logoSlot.visible && logoSlot.implicitWidth > 0
                    }

                    // The company logo goes here.
                    Item {
                        id: logoSlot

                        objectName: "appStateViewLogo"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: childrenRect.width
                        implicitHeight: childrenRect.height
                        width: implicitWidth
                        height: implicitHeight

                        // Loaded only while the header shows, so that a hidden header fetches no
                        // company logo.
                        Logo {
                            objectName: "appStateViewCompanyLogo"
                            canShowEnvBadge: true
                            active: backgroundItems.visible && content !== "debranding"
                        }
                    }
                }

                Row {
                    id: headerRight

                    objectName: "appStateViewHeaderRight"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    spacing: DesignTokens.sizeSpacingXSmall

                    ButtonRound {
                        id: helpButton

                        objectName: "appStateViewHelpButton"
                        flat: true
                        icon.source: Icons.iconHelp
                        text: I18n.dTr("control", "tr_help")
                        onClicked: ExternalLink.supportCenter()
                    }

                    ButtonRound {
                        id: settingsButton

                        objectName: "appStateViewSettingsButton"
                        flat: true
                        icon.source: Icons.iconSettings
                        text: I18n.dTr("setting", "tr_settings")
                        onClicked: {
                            if (typeof app !== "undefined" && app)
                                app.toggleAppStateSettingsSidebar()
                        }
                    }
                }

                FooterLegal {
                    id: footerLegalSlot

                    objectName: "appStateViewFooterLegal"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: DesignTokens.sizeSpacingSmall
                }
            }
        },
        AnalyticsTrackerAppState {
            id: tracker
            view: view
        }
    ]
}
