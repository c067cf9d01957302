import QtQuick
import qtvexo 1.0
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The companies of the logged-in user, the current one checked; choosing one switches to it.
Q.DialogLoader {
    id: root

    readonly property CompanyProxyModel companyProxyModel: CompanyProxyModel {
        sourceModel: App.clientService ? App.clientService.companyModel : null
    }
    readonly property int count: companyProxyModel.size

    // A company's name in the list: its display name, or its id when it has none.
    function companyName(company) {
        if (!company)
            return ""
        return company.displayName !== "" ? company.displayName : company.id
    }

    // A switch to another company takes the view down at once, which can cut the closing
    // transition short and leave the dialog behind: it goes without one, and before the switch.
    function select(company) {
        const id = company ? company.id : ""
        if (id === "" || !App.clientService || id === App.clientService.companyId) {
            close()
            return
        }
        active = false
        App.clientService.switchCompany(id)
    }

    objectName: "dialogPlatformAccountSwitch"

    sourceComponent: Dialog {
        id: dialog

        readonly property string headerText: I18n.dTr("app", "tr_select_company")
        readonly property bool dense: typeof app !== "undefined" && app && app.screenBreakpointHelper
                                      ? app.screenBreakpointHelper.widthBelowSM : false

        preferredWidth: DesignTokens.sizeWidthContextMenuXxLarge
        leftRightMargin: DesignTokens.sizeSpacingSmall
        topBottomMargin: DesignTokens.sizeSpacingSmall

        header: TextH4 {
            objectName: "textSelectCompany"
            width: dialog.popup.availableWidth
            topPadding: DesignTokens.sizeSpacingSmall
            horizontalAlignment: Text.AlignHCenter
            text: dialog.headerText
        }

        Repeater {
            model: root.companyProxyModel

            ListItemSingleLine {
                id: row

                readonly property QtObject entry: model.company
                readonly property bool current: entry !== null && App.clientService
                                                && entry.id === App.clientService.companyId

                objectName: "companyItem_" + (entry ? entry.id : "")
                width: dialog.popup.availableWidth
                text: root.companyName(entry)
                interactive: true
                checked: current
                highlight: current
                denseLayout: dialog.dense
                preferredHeight: dialog.dense ? DesignTokens.sizeHeightListItemXSmall
                                              : DesignTokens.sizeHeightListItemMedium
                leftPadding: dialog.dense ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium
                rightPadding: leftPadding
                Accessible.name: text + ", " + dialog.headerText
                onClicked: root.select(entry)

                ButtonAccent {
                    parent: row.secondary
                    // The slot is a row as tall as the item: the button sits on its middle line.
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    objectName: "buttonSelectCompany_" + (row.entry ? row.entry.id : "")
                    text: I18n.dTr("control", "tr_select")
                    activeFocusOnTab: false
                    activeFocusOnKeyboardNav: false
                    Accessible.ignored: true
                    onClicked: root.select(row.entry)
                }
            }
        }

        // The last row keeps the header's distance from the popup's edge.
        Item {
            objectName: "companyListBottomSpace"
            width: 1
            height: DesignTokens.sizeSpacingSmall
        }
    }
}
