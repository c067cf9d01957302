import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The settings root page's entry to the general settings.
ListItemEnterSubView {
    objectName: "listItemEnterSubViewGeneralSettings"
    icon.source: Icons.iconTune
    text: I18n.dTr("setting", "tr_general_settings")
}
