import QtQuick
import qtvexo
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util

// The platform no longer accepts this version: the user can only fetch the latest one. There is
// deliberately no way past this view.
PanelAppStateView {
    id: view

    objectName: "versionOutdatedView"
    logo.visible: true

    BaseAppStateErrorContent {
        icon.source: Icons.iconWarning
        title.text: I18n.dTr("roomerror", "tr_version_outdated_title")
        description.text: I18n.dTr("roomerror", "tr_version_outdated_desc")
        primaryButton.text: I18n.dTr("roomerror", "tr_get_new_version")
        primaryButton.onClicked: ExternalLink.downloads()
        infoDescription.text: I18n.dTr("control", "tr_need_help")
        infoTextLink.linkText: I18n.dTr("roomerror", "tr_open_support_center")
        infoTextLink.onClicked: ExternalLink.supportCenter()
    }
}
