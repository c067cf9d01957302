import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// "Share" on a device of the share menu, or "Stop" while that device is being shared.
Button {
    id: root

    property var deviceInfo: null
    readonly property bool activelyShared: deviceInfo ? deviceInfo.isActivelySharedDevice : false

    type: activelyShared ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Accent
    icon.source: activelyShared ? Icons.iconStop : Icons.iconMediaShare
    text: activelyShared ? I18n.dTr("mediashare", "tr_stop") : I18n.dTr("mediashare", "tr_share")
    T.ToolTip.text: !activelyShared && deviceInfo ? deviceInfo.name : ""
}
