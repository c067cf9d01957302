import QtQuick
import QtQuick.Controls as Controls
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The virtual background chooser: category tabs over a grid of tiles. The standard category
// starts with "None" and "Blur"; the user's own images can be deleted, and image files dropped on
// the chooser are copied into the custom folder.
Item {
    id: root

    property bool inAccordion: false
    property real maximumContentHeight: 384
    readonly property int maximumDroppedFiles: 50

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject appSettings: mainWindow ? mainWindow.settings || null : null
    readonly property QtObject virtualBackground: mainWindow && mainWindow.video
                                                  ? mainWindow.video.faceVideoVirtualBackground || null : null
    property QtObject backgroundModels: VirtualBackgroundModels {}

    readonly property int blurMode: appSettings ? appSettings.faceVideoBlurMode.value : VideoVirtualBackground.Blur.Off
    readonly property bool imageEnabled: !!appSettings && appSettings.enableFaceVideoBackgroundImage.value === true
    readonly property bool nextGenAvailable: !!virtualBackground && virtualBackground.nextGenBackgroundBlurAvailable === true
    readonly property int customCount: backgroundModels && backgroundModels.customProxyModel
                                       ? backgroundModels.customProxyModel.size || 0 : 0
    readonly property int columns: gridView.width < 800 ? 3 : 6
    readonly property real tileSpacing: DesignTokens.sizeSpacingXSmall
    readonly property int tileWidth: Math.floor((gridView.width + tileSpacing) / columns - tileSpacing)
    readonly property int tileHeight: Math.floor(0.75 * tileWidth)
    readonly property bool dragActive: dropArea.containsDrag
    readonly property alias grid: gridView

    // The patterns of the custom model's name filter ("*.png;*.jpg") as one expression.
    function nameFilterExpression() {
        const filter = backgroundModels && backgroundModels.customModel ? backgroundModels.customModel.nameFilter : ""
        const patterns = String(filter).split(";").map(p => p.trim()).filter(p => p !== "")
        if (patterns.length === 0)
            return null
        const parts = patterns.map(p => p.replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*").replace(/\?/g, "."))
        return new RegExp("^(?:" + parts.join("|") + ")$", "i")
    }

    // The file name of a dropped URL, without a query or fragment.
    function droppedFileName(url) {
        let text = String(url)
        text = text.replace(/[?#].*$/, "")
        const slash = text.lastIndexOf("/")
        const name = slash >= 0 ? text.substring(slash + 1) : text
        try {
            return decodeURIComponent(name)
        } catch (e) {
            return name
        }
    }

    // Copies the dropped files into the custom folder: of the first few only those whose name the
    // custom list shows, since anything else would be copied and never listed. Answers the URLs
    // that were copied.
    function takeDroppedUrls(urls) {
        const all = urls ? Array.from(urls) : []
        if (all.length > maximumDroppedFiles)
            console.error("drop area got too many files; max files:", maximumDroppedFiles)
        console.info("drop area is processing (" + all.length + ") URLs...")
        const expression = nameFilterExpression()
        const model = backgroundModels ? backgroundModels.customModel : null
        const copied = []
        for (const url of all.slice(0, maximumDroppedFiles)) {
            const name = droppedFileName(url)
            if (!expression || !expression.test(name)) {
                console.warn("drop area skipped a file that is not a background image; url:", String(url))
                continue
            }
            if (!model) {
                console.warn("drop area has no custom background list to copy to; url:", String(url))
                continue
            }
            model.copyFileToPath(String(url), true, true, true, true)
            copied.push(String(url))
        }
        return copied
    }

    function applyBlur() {
        if (!appSettings)
            return
        appSettings.enableFaceVideoBackgroundImage.value = false
        appSettings.faceVideoBlurMode.value = appSettings.faceVideoBlurStrength.value
    }

    function chooseBlurStrength(value) {
        if (!appSettings)
            return
        appSettings.faceVideoBlurStrength.value = value
        applyBlur()
    }

    function selectType(type) {
        if (backgroundModels)
            backgroundModels.selectedModelType = type
    }

    objectName: "listItemVirtualBackgroundSelector"
    width: parent ? parent.width : 0
    implicitHeight: column.implicitHeight
    height: implicitHeight
    visible: nextGenAvailable

    onCustomCountChanged: {
        if (customCount >= 1)
            selectType(VirtualBackgroundModels.Type.Custom)
        else if (backgroundModels && backgroundModels.selectedModelType === VirtualBackgroundModels.Type.Custom)
            selectType(VirtualBackgroundModels.Type.Default)
    }
    Component.onCompleted: selectType(VirtualBackgroundModels.Type.Default)

    Column {
        id: column

        width: root.width
        spacing: DesignTokens.sizeSpacingXSmall

        Rectangle {
            objectName: "virtualBackgroundCategories"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(tabs.implicitWidth + 2 * DesignTokens.sizeSpacingXxSmall,
                            root.width - 2 * DesignTokens.sizeSpacingSmall)
            height: tabs.implicitHeight + 2 * DesignTokens.sizeSpacingXxSmall
            radius: height / 2
            color: DesignTokens.isDarkTheme ? DesignTokens.colorBackgroundBase : DesignTokens.colorBackgroundTabmenuButtonBase
            Accessible.role: Accessible.PageTabList
            Accessible.name: I18n.dTr("setting", "tr_virtual_backgrounds_categories")

            Row {
                id: tabs

                anchors.centerIn: parent
                spacing: DesignTokens.sizeSpacingXxSmall

                Repeater {
                    model: [
                        { type: VirtualBackgroundModels.Type.Color, icon: Icons.iconPalette, key: "tr_virtual_backgrounds_color" },
                        { type: VirtualBackgroundModels.Type.Default, icon: Icons.iconKorvantaIcon, key: "tr_virtual_backgrounds_default" },
                        { type: VirtualBackgroundModels.Type.Study, icon: Icons.iconSchool, key: "tr_virtual_backgrounds_study" }
                    ]

                    ButtonRound {
                        required property var modelData

                        objectName: "virtualBackgroundTab" + modelData.type
                        checkable: true
                        checked: !!root.backgroundModels && root.backgroundModels.selectedModelType === modelData.type
                        icon.source: modelData.icon
                        Accessible.name: I18n.dTr("setting", modelData.key)
                        onClicked: root.selectType(modelData.type)
                    }
                }

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: parent.height / 2
                    color: DesignTokens.colorBackgroundDividerBase
                    visible: customTab.visible
                }

                ButtonRound {
                    id: customTab

                    objectName: "virtualBackgroundTab" + VirtualBackgroundModels.Type.Custom
                    visible: root.customCount >= 1
                    checkable: true
                    checked: !!root.backgroundModels
                             && root.backgroundModels.selectedModelType === VirtualBackgroundModels.Type.Custom
                    icon.source: Icons.iconPhotoLibrary
                    Accessible.name: I18n.dTr("setting", "tr_virtual_backgrounds_custom")
                    onClicked: root.selectType(VirtualBackgroundModels.Type.Custom)
                }
            }
        }

        Item {
            width: root.width
            height: Math.min(gridView.contentHeight + 2 * DesignTokens.sizeSpacingSmall, root.maximumContentHeight)

            GridView {
                id: gridView

                readonly property bool standardCategory: !!root.backgroundModels
                    && root.backgroundModels.selectedModelType === VirtualBackgroundModels.Type.Default

                objectName: "virtualBackgroundGrid"
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingSmall
                clip: true
                visible: !root.dragActive
                cellWidth: root.tileWidth + root.tileSpacing
                cellHeight: root.tileHeight + root.tileSpacing
                boundsBehavior: Flickable.StopAtBounds
                header: Row {
                    spacing: root.tileSpacing
                    height: gridView.standardCategory ? root.tileHeight + root.tileSpacing : 0
                    visible: gridView.standardCategory

                    VideoModeTile {
                        objectName: "videoModeTileNone"
                        width: root.tileWidth
                        height: root.tileHeight
                        text: I18n.dTr("control", "tr_none")
                        fontColor: DesignTokens.colorFontPrimary
                        selected: root.blurMode === VideoVirtualBackground.Blur.Off && !root.imageEnabled
                        onClicked: {
                            if (root.virtualBackground)
                                root.virtualBackground.disableAllEffects()
                        }
                    }

                    VideoModeTile {
                        id: blurTile

                        objectName: "videoModeTileBlur"
                        width: root.tileWidth
                        height: root.tileHeight
                        visible: root.nextGenAvailable
                        text: I18n.dTr("setting", "tr_blur")
                        filePath: root.backgroundModels
                                  ? root.backgroundModels.qrcBasePath
                                    + (root.blurMode === VideoVirtualBackground.Blur.Medium ? "Blur/medium.jpg" : "Blur/strong.jpg")
                                  : ""
                        selected: root.blurMode > VideoVirtualBackground.Blur.Off && !root.imageEnabled
                        onClicked: root.applyBlur()

                        ButtonRound {
                            objectName: "blurStrengthButton"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: DesignTokens.sizeSpacingXxSmall
                            size: DesignTokens.sizeHeightButtonXSmall
                            iconSize: DesignTokens.sizeIconXSmall
                            icon.source: Icons.iconWaterDrop
                            visible: blurTile.hovered || blurMenu.opened
                            Accessible.name: I18n.dTr("setting", "tr_blur_strength")
                            onClicked: blurMenu.open()
                        }

                        Controls.Popup {
                            id: blurMenu

                            objectName: "blurStrengthMenu"
                            y: blurTile.height
                            width: DesignTokens.sizeWidthContextMenuXSmall
                            padding: DesignTokens.sizeSpacingXxSmall

                            Column {
                                width: parent.width

                                Repeater {
                                    model: root.virtualBackground ? root.virtualBackground.model : null

                                    ListItemSelectMenuRadioButton {
                                        readonly property int blurValue: model.value()

                                        objectName: "blurStrengthEntry" + blurValue
                                        width: parent.width
                                        visible: model.visible() && blurValue !== VideoVirtualBackground.Blur.Off
                                        text: root.virtualBackground ? root.virtualBackground.localizedEffectName(blurValue) : ""
                                        checked: root.blurMode === blurValue
                                        onClicked: {
                                            root.chooseBlurStrength(blurValue)
                                            blurMenu.close()
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                model: root.backgroundModels ? root.backgroundModels.model : null
                delegate: VideoEffectTile {
                    required property int index
                    required property string filename
                    required property string prefixedFullPath

                    width: root.tileWidth
                    height: root.tileHeight
                    fileName: filename
                    filePath: prefixedFullPath
                    tileIndex: index
                    allowFileDeletion: !!root.backgroundModels
                                       && root.backgroundModels.selectedModelType === VirtualBackgroundModels.Type.Custom
                    onWantsToDeleteFile: function (name) {
                        if (root.backgroundModels && root.backgroundModels.customModel)
                            root.backgroundModels.customModel.deleteFile(name)
                    }
                }
            }

            // Fade-outs while there is more to scroll.
            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: DesignTokens.sizeSpacingLarge
                visible: !gridView.atYBeginning && gridView.visible
                gradient: Gradient {
                    GradientStop { position: 0; color: root.inAccordion ? DesignTokens.colorBackgroundPanelAccordionListItemExpanded : DesignTokens.colorBackgroundPanelBase }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: DesignTokens.sizeSpacingLarge
                visible: !gridView.atYEnd && gridView.visible
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: root.inAccordion ? DesignTokens.colorBackgroundPanelAccordionListItemExpanded : DesignTokens.colorBackgroundPanelBase }
                }
            }

            Rectangle {
                objectName: "virtualBackgroundDropTarget"
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingSmall
                radius: DesignTokens.sizeRadiusMedium
                color: DesignTokens.colorBackgroundBase
                border.color: DesignTokens.colorBorderInputBase
                border.width: 1
                visible: opacity > 0
                opacity: root.dragActive ? 1 : 0
                scale: root.dragActive ? 1 : 0.98

                Behavior on opacity { NumberAnimation { duration: DesignTokens.timeDurationXFast } }
                Behavior on scale { NumberAnimation { duration: DesignTokens.timeDurationXFast } }

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 2 * DesignTokens.sizeSpacingSmall
                    spacing: DesignTokens.sizeSpacingXSmall

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: DesignTokens.sizeIconLarge
                        source: Icons.iconImage
                    }

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.bold: true
                        text: I18n.dTr("setting", "tr_drop_virtual_background_files")
                    }
                }
            }
        }
    }

    DropArea {
        id: dropArea

        anchors.fill: parent
        onEntered: function (drag) {
            drag.accept(Qt.CopyAction)
        }
        onDropped: function (drop) {
            if (!drop.hasUrls)
                return
            drop.accept(Qt.CopyAction)
            root.takeDroppedUrls(drop.urls)
        }
    }
}
