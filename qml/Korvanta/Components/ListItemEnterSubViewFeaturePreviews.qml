import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The settings root page's entry to the features under test.
ListItemEnterSubView {
    objectName: "listItemEnterSubViewFeaturePreviews"
    icon.source: Icons.iconLocalOffer
    text: I18n.dTr("setting", "tr_feature_previews")
}
