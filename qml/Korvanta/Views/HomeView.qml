import QtQuick
import qtvexo
import Quintel as Q
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The screen of a logged-in user outside a room: behind the shared busy indicator until the
// company directory has been fetched once, then a header (company logo and name, search,
// settings, help, company switch, profile) over the room list. The first home view of a run
// offers the company switch to a user of several companies.
BaseAppStateView {
    id: view

    readonly property bool dense: typeof app !== "undefined" && app ? app.denseLayout === true : false
    readonly property bool directoryFetched: App.platformManager ? App.platformManager.initialFetchCompleted : false
    readonly property bool meetingsFetched: App.meetingManager ? App.meetingManager.initialFetchCompleted : false
    readonly property alias homeContentLoader: homeContentLoader
    readonly property alias platformSelfUserInfo: selfUserInfo
    readonly property bool hasMultipleAccounts: accountSwitchDialog.count > 1

    function openCompanySwitch() {
        accountSwitchDialog.open()
    }

    objectName: "homeView"
    // The home view draws its own header.
    showBackgroundItems: false

    PlatformSelfUserInfo {
        id: selfUserInfo
    }

    // The directory and the meetings stay fetched while the home view exists.
    PlatformServiceEnabler {
        objectName: "homePlatformServiceEnabler"
    }

    MeetingServiceEnabler {
        objectName: "homeMeetingServiceEnabler"
    }

    AppStateBusyIndicatorEnabler {
        objectName: "homeContentBusyEnabler"
        active: !homeContentLoader.keepLoaded
    }

    DialogPlatformAccountSwitch {
        id: accountSwitchDialog
    }

    DialogPlatformLogoutAlert {
        id: logoutAlert
    }

    DialogPlatformSelfUserProfile {
        id: profileDialog
        platformSelfUserInfo: selfUserInfo
        showCompanySwitchButton: view.hasMultipleAccounts
        onWantsToLogout: {
            close()
            logoutAlert.open()
        }
        onWantsToSwitchCompany: {
            close()
            accountSwitchDialog.open()
        }
    }

    Loader {
        id: homeContentLoader

        // Once loaded, the content stays even if the directory's fetch flag falls back.
        property bool keepLoaded: false

        objectName: "homeContentLoader"
        anchors.fill: parent
        active: keepLoaded || view.directoryFetched
        sourceComponent: homeContent

        // Latched outside the loader's own loading, which a write from its onLoaded would re-enter.
        Connections {
            target: view
            function onDirectoryFetchedChanged() {
                if (view.directoryFetched)
                    homeContentLoader.keepLoaded = true
            }
        }
        Component.onCompleted: keepLoaded = view.directoryFetched

        onLoaded: {
            const hidden = App.devMode && typeof app !== "undefined" && app && app.settingsDev
                           && app.settingsDev.hideAccountSelectOnStartup.value === true
            if (hidden || typeof app === "undefined" || !app)
                return
            if (view.hasMultipleAccounts && app.autoShowCompanySwitchDialog) {
                app.autoShowCompanySwitchDialog = false
                accountSwitchDialog.open()
            }
        }
    }

    Component {
        id: homeContent

        Item {
            Item {
                id: header

                objectName: "homeViewHeader"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: DesignTokens.sizeSpacingSmall
                height: Math.max(menu.height, logoArea.visible ? logoArea.height : 0)
                Accessible.role: Accessible.Pane
                Accessible.name: I18n.dTr("accessible", "tr_home_view")

                // One record for the first frame that draws the header, so that start-up can be
                // timed to what the user sees (the start-up benchmark waits for it).
                Connections {
                    id: firstFrame

                    property bool logged: false

                    target: header.visible && !logged ? header.Window.window : null
                    function onFrameSwapped() {
                        // Frames swapped before the first one reached here arrive all the same.
                        if (firstFrame.logged)
                            return
                        firstFrame.logged = true
                        console.info("home header shown")
                    }
                }

                MouseArea {
                    id: logoArea

                    objectName: "homeViewLogoArea"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: companyLogo.width
                    height: companyLogo.height
                    cursorShape: Qt.PointingHandCursor
                    visible: view.hasMultipleAccounts && !view.dense
                    enabled: visible
                    onClicked: view.openCompanySwitch()

                    Logo {
                        id: companyLogo
                        objectName: "homeViewLogo"
                        canShowEnvBadge: true
                        inHomeView: true
                        active: logoArea.visible && content !== "debranding"
                    }
                }

                Text {
                    id: companyName

                    objectName: "homeViewCompanyName"
                    anchors.left: logoArea.visible ? logoArea.right : parent.left
                    anchors.leftMargin: logoArea.visible ? DesignTokens.sizeSpacingSmall : 0
                    anchors.right: menu.left
                    anchors.rightMargin: DesignTokens.sizeSpacingSmall
                    // Next to a company's own logo the name is centred on it; next to the product
                    // mark it sits on the mark's baseline; alone it aligns with the menu's bottom.
                    y: !logoArea.visible ? menu.y + menu.height - height
                       : companyLogo.isCustomLogo ? logoArea.y + (logoArea.height - height) / 2
                                                  : logoArea.y + logoArea.height - height + 11
                    size: DesignTokens.sizeFontLarge
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: App.clientService && App.clientService.company ? App.clientService.company.displayName : ""

                    MouseArea {
                        anchors.fill: parent
                        enabled: view.hasMultipleAccounts
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: view.openCompanySwitch()
                    }
                }

                Row {
                    id: menu

                    objectName: "homeViewMenu"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: DesignTokens.sizeHeightInputMedium
                    spacing: DesignTokens.sizeSpacingXSmall

                    ButtonRound {
                        objectName: "homeViewSearchButton"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        icon.source: Icons.iconSearch
                        text: I18n.dTr("control", "tr_search")
                        shortcut: UserShortcuts.searchToggle
                        onClicked: {
                            if (typeof app !== "undefined" && app && app.dialogPlatformSearch)
                                app.dialogPlatformSearch.toggle()
                        }
                    }

                    ButtonRound {
                        objectName: "homeViewSettingsButton"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        icon.source: Icons.iconSettings
                        text: I18n.dTr("setting", "tr_settings")
                        onClicked: {
                            if (typeof app !== "undefined" && app)
                                app.toggleAppStateSettingsSidebar()
                        }
                    }

                    ButtonRound {
                        objectName: "homeViewHelpButton"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        icon.source: Icons.iconHelp
                        text: I18n.dTr("control", "tr_help")
                        onClicked: ExternalLink.supportCenter()
                    }

                    ButtonRound {
                        objectName: "homeViewSwitchCompanyRoundButton"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        icon.source: Icons.iconAccountSwitch
                        text: I18n.dTr("app", "tr_switch_company")
                        visible: view.hasMultipleAccounts && view.dense
                        onClicked: view.openCompanySwitch()
                    }

                    Button {
                        objectName: "homeViewSwitchCompanyButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.dTr("app", "tr_switch_company")
                        visible: view.hasMultipleAccounts && !view.dense
                        onClicked: view.openCompanySwitch()
                    }

                    DividerVertical {
                        anchors.verticalCenter: parent.verticalCenter
                        height: DesignTokens.sizeHeightButtonSmall
                    }

                    Button {
                        objectName: "homeViewProfileButton"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        visible: !view.dense
                        busy: selfUserInfo.name === ""
                        text: selfUserInfo.name === "" ? I18n.dTr("control", "tr_loading_content") : selfUserInfo.name
                        maximumWidth: Math.min(DesignTokens.sizeWidthButtonMinWidthXLarge, view.width * 0.3)
                        onClicked: profileDialog.open()
                    }

                    Avatar {
                        objectName: "homeViewAvatar"
                        anchors.verticalCenter: parent.verticalCenter
                        initials: selfUserInfo.initials
                        acceptedButtons: Qt.LeftButton
                        cursorShape: Qt.PointingHandCursor
                        onClicked: profileDialog.open()
                    }
                }
            }

            // The room list waits for the meetings as well; it fades in once it is ready and keeps
            // the busy indicator up until then.
            Loader {
                id: roomListLoader

                objectName: "homeViewRoomListLoader"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                active: view.directoryFetched && view.meetingsFetched
                asynchronous: true
                sourceComponent: HomeViewRoomList {
                    show: false
                }
                onLoaded: item.show = true
            }

            AppStateBusyIndicatorEnabler {
                objectName: "homeRoomListBusyEnabler"
                active: roomListLoader.status !== Loader.Ready
            }
        }
    }
}
