import QtQuick
import QtQuick.Templates as T
import Korvanta.Assets.Icons
import Korvanta.Components.Stage
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The switch of the speaker layout between the speaker and the shared content. With more than one
// shared medium, the content side also offers the menu to pick which one to watch.
Row {
    id: root

    enum Type {
        TypeSpeaker,
        TypeMedia
    }

    property int layoutType: SpeakerViewLayoutControl.Type.TypeSpeaker
    readonly property bool compact: typeof app !== "undefined" && app && app.screenBreakpointHelper
                                    ? app.screenBreakpointHelper.widthBelowSM : false
    readonly property int mediaCount: typeof app !== "undefined" && app && app.userMediaSelector
                                      ? app.userMediaSelector.mediaCount : 0

    signal clicked(int type)

    spacing: DesignTokens.sizeSpacingXxSmall

    LayoutButton {
        objectName: "speakerViewLayoutSpeaker"
        layout: SpeakerViewLayoutControl.Type.TypeSpeaker
        icon.source: Icons.iconBlurOn
        text: I18n.dTr("speakerview", "tr_speaker")
    }

    LayoutButton {
        objectName: "speakerViewLayoutMedia"
        layout: SpeakerViewLayoutControl.Type.TypeMedia
        icon.source: Icons.iconSharedMedia
        text: I18n.dTr("speakerview", "tr_content")
    }

    ButtonRound {
        id: selectButton

        objectName: "speakerViewSelectSharedContent"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.layoutType === SpeakerViewLayoutControl.Type.TypeMedia && root.mediaCount > 1
        icon.source: Icons.iconArrowDropDown
        text: I18n.dTr("speakerview", "tr_select_shared_content")
        onClicked: mediaMenu.toggle()

        SelectMenuMedia {
            id: mediaMenu
        }
    }

    component LayoutButton: Button {
        property int layout: SpeakerViewLayoutControl.Type.TypeSpeaker
        readonly property bool selected: root.layoutType === layout

        anchors.verticalCenter: parent.verticalCenter
        display: root.compact ? T.AbstractButton.TextOnly : T.AbstractButton.TextBesideIcon
        preferredWidth: root.compact ? 0 : DesignTokens.sizeWidthButtonMinWidthMedium
        checkable: false
        checked: selected
        type: selected ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
        boldLabel: selected
        onClicked: root.clicked(layout)
    }
}
