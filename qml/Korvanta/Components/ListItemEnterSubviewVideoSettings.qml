import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The settings root page's entry to the video settings; the list holding it opens the page.
ListItemEnterSubView {
    objectName: "listItemEnterSubviewVideoSettings"
    icon.source: Icons.iconVideocam
    text: I18n.dTr("setting", "tr_video_settings")
}
