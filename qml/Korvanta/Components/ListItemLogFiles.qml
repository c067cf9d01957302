import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A browser of the client's log files: filtered by name, sorted by name (newest first, as the
// names begin with their date), each opened with the system's viewer or deleted from disk.
ListItemAccordion {
    id: accordion

    readonly property alias fileModel: fileModel
    readonly property alias proxyModel: proxyModel
    readonly property alias listView: list

    function toggleSortOrder() {
        proxyModel.sortOrder = proxyModel.sortOrder === Qt.AscendingOrder ? Qt.DescendingOrder
                                                                          : Qt.AscendingOrder
    }

    function openFile(path) {
        if (!Qt.openUrlExternally(path))
            console.warn("unable to open path:", path)
    }

    objectName: "listItemLogFiles"
    width: parent ? parent.width : 0
    icon.source: Icons.iconReceiptLong
    text: I18n.dTr("setting", "tr_log_files")

    FileListModel {
        id: fileModel
        path: "logs"
        nameFilter: "*.log"
    }

    FileListProxyModel {
        id: proxyModel
        sourceModel: fileModel
        filterString: filterField.text
        sortOrder: Qt.DescendingOrder
    }

    Item {
        width: accordion.width
        height: DesignTokens.sizeHeightInputMedium + 2 * DesignTokens.sizeSpacingXSmall

        TextField {
            id: filterField

            objectName: "textFieldFilterLogFiles"
            anchors.left: parent.left
            anchors.right: sortButton.left
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.rightMargin: DesignTokens.sizeSpacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            targetHeight: DesignTokens.sizeHeightInputMedium
            placeholder.text: I18n.dTr("setting", "tr_filter_log_files").arg(proxyModel.size)
        }

        ButtonRound {
            id: sortButton

            objectName: "buttonSortLogFiles"
            anchors.right: folderButton.left
            anchors.rightMargin: DesignTokens.sizeSpacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            icon.source: Icons.iconSortByAlpha
            onClicked: accordion.toggleSortOrder()
        }

        ButtonRound {
            id: folderButton

            objectName: "buttonOpenLogFolder"
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            icon.source: isHovered ? Icons.iconFolderOpenVariant : Icons.iconFolder
            text: I18n.dTr("setting", "tr_show_log_files")
            onClicked: App.openLogFolder()
        }
    }

    ListView {
        id: list

        objectName: "listViewLogFiles"
        width: accordion.width
        height: 300
        clip: true
        model: proxyModel

        delegate: ListItemAccordionSingleLine {
            id: fileItem

            required property string filename
            required property string prefixedFullPath
            required property int index

            objectName: "listItemLogFile_" + index
            width: list.width
            interactive: true
            preferredHeight: DesignTokens.sizeHeightListItemXxxSmall
            text: filename
            onClicked: accordion.openFile(prefixedFullPath)

            ButtonRound {
                objectName: "buttonDeleteLogFile_" + fileItem.index
                parent: fileItem.secondary
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: fileItem.isHovered || isHovered
                flat: true
                size: DesignTokens.sizeHeightButtonSmall
                type: isHovered ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Base
                icon.source: isHovered ? Icons.iconDeleteForever : Icons.iconDelete
                text: I18n.dTr("setting", "tr_delete_log_file")
                onClicked: fileModel.deleteFile(fileItem.filename)
            }
        }
    }
}
