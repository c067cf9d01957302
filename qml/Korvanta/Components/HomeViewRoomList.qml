import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import QtQuick.Templates as T

// The central column of the home view: the meetings, the favourite rooms and the company's room
// structure, one section below the other; a short notice instead when there is nothing to enter.
FocusScope {
    id: root

    property bool show: true
    readonly property int containerWidth: 792
    // The services the column reads; an owner (or a test) may hand in others.
    property QtObject platformManager: App.platformManager
    property QtObject meetingManager: App.meetingManager
    property QtObject clientService: App.clientService

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool dense: !!mainWindow && mainWindow.denseLayout === true
    readonly property bool canCreateMeeting: !!meetingManager && meetingManager.canCreateMeeting === true
    readonly property bool hasMeetingsSection: canCreateMeeting
                                               || (!!meetingManager && !!meetingManager.meetingModel
                                                   && meetingManager.meetingModel.size > 0)
    readonly property bool hasRooms: !!platformManager && !!platformManager.roomModel && platformManager.roomModel.size >= 1
    readonly property bool canCreateRooms: {
        const permissions = clientService ? clientService.backendPermissions : null
        return !!permissions && (permissions.roomAdmin === true || permissions.roomCreate === true)
    }
    readonly property bool treeFeature: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                                        && mainWindow.uiFeatureAccessManager.featureRoomListTreeViewAvailable === true
    readonly property alias flickable: flickable
    readonly property alias favoritesSection: favoritesSection
    readonly property alias structuredRoomList: structuredRoomList
    readonly property alias emptyStateInfo: emptyStateInfo

    anchors.fill: parent
    objectName: "homeViewRoomList"
    opacity: show ? 1 : 0
    scale: 0.96 + 0.04 * opacity
    visible: opacity > 0
    state: !hasRooms && !hasMeetingsSection ? "empty_state" : ""

    Component.onCompleted: forceActiveFocus()

    Behavior on opacity {
        NumberAnimation {
            duration: DesignTokens.timeDurationNormal
        }
    }

    states: State {
        name: "empty_state"
        PropertyChanges {
            target: flickable
            visible: false
        }
    }

    // A section's title: the label at the bottom left, the section's controls at the right.
    component SectionTitle: Column {
        id: title

        property string text: ""
        default property alias controls: controlRow.data

        width: parent ? parent.width : 0

        Item {
            width: title.width
            height: Math.max(label.height, controlRow.height)

            TextPanelTitle {
                id: label
                anchors.left: parent.left
                anchors.leftMargin: DesignTokens.sizeSpacingXSmall
                anchors.bottom: parent.bottom
                text: title.text
                Accessible.ignored: true
            }

            Row {
                id: controlRow
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: DesignTokens.sizeSpacingXSmall
            }
        }

        SpacingXSmall {}
    }

    component TitleButton: Button {
        flat: true
        height: DesignTokens.sizeHeightButtonMedium
        preferredWidth: DesignTokens.sizeWidthButtonMinWidthLarge + DesignTokens.sizeSpacingXSmall
    }

    component SectionSpacing: Item {
        width: 1
        height: root.dense ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium
    }

    Flickable {
        id: flickable

        objectName: "homeViewRoomListFlickable"
        anchors.fill: parent
        anchors.topMargin: DesignTokens.sizeSpacingLarge + DesignTokens.sizeSpacingXxSmall
        contentHeight: column.height
        contentWidth: width

        Column {
            id: column

            objectName: "homeViewRoomListColumn"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.containerWidth, flickable.width - 2 * DesignTokens.sizeSpacingSmall)

            SpacingMedium {
                visible: !root.dense
            }

            SpacingSmall {}

            Loader {
                id: meetingsSection

                objectName: "homeViewMeetingsSection"
                width: column.width
                active: root.hasMeetingsSection
                visible: active

                sourceComponent: Column {
                    width: meetingsSection.width

                    ColumnSection {
                        width: parent.width
                        name: I18n.dTr("app", "tr_meetings")

                        SectionTitle {
                            text: I18n.dTr("app", "tr_meetings")

                            TitleButton {
                                objectName: "homeViewNewMeetingButton"
                                visible: root.canCreateMeeting
                                icon.source: Icons.iconCalendarToday
                                text: I18n.dTr("app", "tr_new_meeting")
                                T.ToolTip.text: I18n.dTr("app", "tr_create_new_meeting")
                                onClicked: {
                                    if (root.meetingManager)
                                        root.meetingManager.requestCreateMeetingUrl()
                                }
                            }
                        }

                        PanelMeetingList {
                            objectName: "homeViewMeetingList"
                            width: parent.width
                            denseLayout: root.dense
                            containingFlickable: flickable
                            meetingModel: root.meetingManager ? root.meetingManager.meetingModel : null
                        }
                    }

                    SectionSpacing {}
                }
            }

            Column {
                id: favoritesSection

                objectName: "homeViewFavoritesSection"
                width: column.width
                visible: favoritesPanel.roomProxyModel.size > 0

                ColumnSection {
                    width: parent.width
                    name: I18n.dTr("app", "tr_favorite_rooms")

                    SectionTitle {
                        text: I18n.dTr("app", "tr_favorite_rooms")
                    }

                    PanelFlatRoomList {
                        id: favoritesPanel
                        objectName: "homeViewFavoritesPanel"
                        width: parent.width
                        denseLayout: root.dense
                        platformManager: root.platformManager
                        Component.onCompleted: roomProxyModel.filterFavorite = true
                    }
                }

                SectionSpacing {}
            }

            ColumnSection {
                width: column.width
                name: I18n.dTr("app", "tr_rooms")

                SectionTitle {
                    text: I18n.dTr("app", "tr_rooms")

                    ButtonRoundRoomListLayout {
                        objectName: "homeViewRoomListLayoutButton"
                        setting: root.mainWindow && root.mainWindow.settings
                                 ? root.mainWindow.settings.layoutTypeHomeViewRoomList || null : null
                    }

                    TitleButton {
                        objectName: "homeViewNewRoomButton"
                        visible: root.canCreateRooms
                        icon.source: Icons.iconAdd
                        text: I18n.dTr("app", "tr_new_room")
                        T.ToolTip.text: I18n.dTr("app", "tr_create_new_room")
                        onClicked: ExternalLink.roomManagement()
                    }
                }

                PanelStructuredRoomList {
                    id: structuredRoomList
                    objectName: "homeViewStructuredRoomList"
                    width: parent.width
                    focus: true
                    denseLayout: root.dense
                    platformManager: root.platformManager
                }
            }

            SpacingLarge {}
        }
    }

    DividerFullBleed {
        objectName: "homeViewRoomListTopDivider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: flickable.top
        opacity: flickable.contentY > 0 ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationXFast
            }
        }
    }

    InfoEmptyState {
        id: emptyStateInfo

        objectName: "homeViewRoomListEmptyState"
        anchors.centerIn: parent
        width: 400
        height: 256
        show: root.state === "empty_state"
        icon: Icons.iconWarning
        text: I18n.dTr("app", "tr_no_rooms_found")
        description: I18n.dTr("app", "tr_no_rooms_found_description")
    }
}
