import QtQuick
import QtQuick.Layouts
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The graphics card runs without its maker's driver. "Remind me later" hides it until the next
// start, "Understood" for good.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarGPUDriverMissing"

    readonly property var acceptedSetting: typeof app !== "undefined" && app && app.settings
                                           ? app.settings.acceptedOutdatedGPUDriver : null
    property bool accepted: acceptedSetting ? acceptedSetting.value === true : false
    property bool driversInstalled: App.gpuDetector ? App.gpuDetector.gpuDriversInstalled : true

    load: !accepted && !__postponed && !driversInstalled
    snackbar: Component {
        Snackbar {
            id: card
            show: kind.load
            type: NotificationType.Discreet
            icon.source: Icons.iconInfo
            title.text: I18n.dTr("infomessage", "tr_gpu_drivers_missing_title")
            description.text: I18n.dTr("infomessage", "tr_gpu_drivers_missing_description")
            additionalControls: GridLayout {
                width: parent ? parent.width : 0
                columns: card.width < card.minimumWidth ? 1 : 2
                columnSpacing: DesignTokens.sizeSpacingXSmall
                rowSpacing: DesignTokens.sizeSpacingXSmall

                Button {
                    objectName: "snackbarGPUDriverRemindLater"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: I18n.dTr("control", "tr_remind_me_later")
                    onClicked: kind.__postpone()
                }
                ButtonAccent {
                    objectName: "snackbarGPUDriverUnderstood"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: I18n.dTr("control", "tr_understood")
                    onClicked: {
                        if (kind.acceptedSetting)
                            kind.acceptedSetting.value = true
                        else
                            kind.accepted = true
                    }
                }
            }

            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
        }
    }
}
