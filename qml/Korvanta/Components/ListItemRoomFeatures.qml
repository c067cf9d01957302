import QtQuick
import QtQuick.Templates as T
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The current room's feature switches of the host tools, grouped under headings, and below them
// the room management entries. A switch asks for the change and keeps showing what the room
// reports: a refused change leaves it as it was.
Column {
    id: root

    property int listItemStyle: ComponentStyle.ListItem.Base
    property QtObject room: typeof app !== "undefined" && app && app.currentRoom ? app.currentRoom : null
    property QtObject clientService: App.clientService
    readonly property alias manageRoomItems: manageRoom

    // One row per switch, in the menu's order: its heading, texts and the property it writes;
    // "service" switches write the client service, the others the current room.
    readonly property var features: [
        { category: "access", categoryText: I18n.dTr("control", "tr_category_access"),
          text: I18n.dTr("control", "tr_enable_waiting_room_feature"),
          tooltip: I18n.dTr("control", "tr_enable_waiting_room_feature_description"),
          property: "waitingRoomEnabled", service: true },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_enable_hand_raise_feature"),
          tooltip: I18n.dTr("control", "tr_enable_hand_raise_feature_description"),
          property: "raiseHands" },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_only_show_hand_raise_to_moderators"),
          tooltip: I18n.dTr("control", "tr_only_show_hand_raise_to_moderators_description"),
          property: "hideRaisedHands" },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_enable_attendance_list_feature"),
          tooltip: I18n.dTr("control", "tr_enable_attendance_list_feature_description"),
          property: "allowCopyRoomInfo" },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_disable_join_leave_notifications"),
          tooltip: I18n.dTr("control", "tr_disable_join_leave_notifications_description"),
          property: "disableJoinAndLeaveNotifications" },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_disable_mini_window_feature"),
          tooltip: I18n.dTr("control", "tr_disable_mini_window_feature_description"),
          property: "disableMiniWindow" },
        { category: "moderation", categoryText: I18n.dTr("control", "tr_category_moderation"),
          text: I18n.dTr("control", "tr_disable_camera_off_feature"),
          tooltip: I18n.dTr("control", "tr_disable_camera_off_feature_description"),
          property: "hideCameraOffOption" },
        { category: "appearance", categoryText: I18n.dTr("control", "tr_category_appearance"),
          text: I18n.dTr("control", "tr_enable_16_9_user_video"),
          tooltip: I18n.dTr("control", "tr_enable_16_9_user_video_description"),
          property: "sixteenByNineVideos" },
        { category: "appearance", categoryText: I18n.dTr("control", "tr_category_appearance"),
          text: I18n.dTr("control", "tr_participant_sort_alphabetical"),
          tooltip: I18n.dTr("control", "tr_participant_sort_alphabetical_description"),
          property: "sortVideoGridAlphabetically" },
        { category: "appearance", categoryText: I18n.dTr("control", "tr_category_appearance"),
          text: I18n.dTr("control", "tr_center_gallery_videos"),
          tooltip: I18n.dTr("control", "tr_center_gallery_videos_description"),
          property: "centeredVideoGrid" }
    ]

    function targetOf(feature) {
        return feature.service ? clientService : room
    }

    function toggle(feature) {
        const target = targetOf(feature)
        if (!target) {
            console.warn("no room to switch the feature on", feature.property)
            return
        }
        target[feature.property] = !target[feature.property]
    }

    objectName: "listItemRoomFeatures"
    width: parent ? parent.width : 0

    Repeater {
        model: root.features

        Column {
            id: row

            required property var modelData
            required property int index
            readonly property bool firstOfCategory: index === 0
                                                    || root.features[index - 1].category !== modelData.category

            width: root.width

            ListDivider {
                width: parent.width
                visible: row.firstOfCategory && row.index > 0
            }

            ListCategory {
                objectName: "roomFeatureCategory_" + row.modelData.category
                width: parent.width
                visible: row.firstOfCategory
                style: root.listItemStyle
                text: row.modelData.categoryText
            }

            ListItemCheckBox {
                id: featureSwitch

                readonly property QtObject target: root.targetOf(row.modelData)
                readonly property string tooltipText: row.modelData.tooltip

                objectName: "roomFeature_" + row.modelData.property
                width: parent.width
                style: root.listItemStyle
                denseLayout: true
                acceptedButtons: Qt.LeftButton
                // The check mark follows the reported value, never the click itself.
                checkable: false
                checked: !!target && !!target[row.modelData.property]
                contentLeftMargin: 0
                contentRightMargin: 0
                primaryText.wrapMode: Text.WordWrap
                primaryText.elide: Text.ElideNone
                text: row.modelData.text
                Accessible.description: featureSwitch.tooltipText
                T.ToolTip.text: featureSwitch.tooltipText
                T.ToolTip.visible: featureSwitch.isHovered
                onClicked: root.toggle(row.modelData)
            }
        }
    }

    ListDivider {
        width: parent.width
        visible: manageRoom.visible
    }

    ListItemsManageRoom {
        id: manageRoom

        width: parent.width
    }
}
