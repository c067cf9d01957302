import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The content of a single-instance context menu: attached where its loader (the parent) was
// opened, on the side the loader prefers; a bottom sheet on phones.
SelectMenu {
    id: menu

    readonly property Item contextLoader: parent
    readonly property bool preferLeft: !!contextLoader && contextLoader.preferLeftPlacement === true
    readonly property int placement: preferLeft ? QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
                                                : QC.DialogStyleAttached.AlignmentPreference.RightOrBottom

    preferredWidth: DesignTokens.sizeWidthContextMenuBase
    behavior.attached.target: contextLoader ? contextLoader.targetItem : null
    behavior.attached.pointMode: !!contextLoader && contextLoader.pointMode === true
    behavior.attached.targetOffset: contextLoader ? contextLoader.offset : Qt.point(0, 0)
    behavior.attached.horizontalMargin: contextLoader ? contextLoader.dialogMargins.x : 0
    behavior.attached.verticalMargin: contextLoader ? contextLoader.dialogMargins.y : 0
    behavior.attached.horizontalPreference: placement
    behavior.attached.verticalPreference: placement
    menuFlickable.boundsBehavior: Flickable.StopAtBounds
}
