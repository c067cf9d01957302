import QtQml
import qtvexo

// The background images the user can choose from: the built-in families and the user's own
// pictures in the data folder's "backgrounds" folder (created when missing).
QtObject {
    id: root

    enum Type {
        Default = 0,
        Color = 1,
        Study = 2,
        Custom = 3
    }

    property int selectedModelType: VirtualBackgroundModels.Type.Default
    readonly property string qrcBasePath: "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/"

    readonly property FileListModel defaultModel: FileListModel {
        path: root.qrcBasePath + "Default"
        nameFilter: "*.jpg"
    }
    readonly property FileListProxyModel defaultProxyModel: FileListProxyModel {
        sourceModel: root.defaultModel
    }
    readonly property FileListModel colorModel: FileListModel {
        path: root.qrcBasePath + "Color"
        nameFilter: "*.jpg"
    }
    readonly property FileListProxyModel colorProxyModel: FileListProxyModel {
        sourceModel: root.colorModel
    }
    readonly property FileListModel studyModel: FileListModel {
        path: root.qrcBasePath + "Study"
        nameFilter: "*.jpg"
    }
    readonly property FileListProxyModel studyProxyModel: FileListProxyModel {
        sourceModel: root.studyModel
    }
    readonly property FileListModel customModel: FileListModel {
        path: "backgrounds"
        nameFilter: "*.png;*.jpg;*.jpeg;*.bmp"
        createPath: true
    }
    readonly property FileListProxyModel customProxyModel: FileListProxyModel {
        sourceModel: root.customModel
    }

    readonly property FileListProxyModel model: {
        switch (root.selectedModelType) {
        case VirtualBackgroundModels.Type.Color:
            return root.colorProxyModel
        case VirtualBackgroundModels.Type.Study:
            return root.studyProxyModel
        case VirtualBackgroundModels.Type.Custom:
            return root.customProxyModel
        default:
            return root.defaultProxyModel
        }
    }
}
