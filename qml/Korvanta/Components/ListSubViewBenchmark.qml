import QtQuick
import Quintel as Q
import qtvexo
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A hidden page that measures how well the client renders: a logo bounces across the page and
// circles drift around; a run adds circles while it samples the frame rate and then reports a
// score with statistics and system details. Support staff read its texts, so they stay English.
ListSubView {
    id: root

    property var window: null

    objectName: "listSubViewBenchmark"
    title: "Render Benchmark"

    MouseArea {
        id: pageArea

        readonly property var logoColors: ["#E57373", "#FFB74D", "#AED581", "#4FC3F7", "#9575CD", "#F06292",
                                           "#7986CB", "#4DB6AC"]
        property int activeAnimations: 0
        property bool componentCompleted: false
        property bool doAnimate: false
        property bool showControls: false
        property bool usePropertyAnimation: true
        property int logoColorIndex: 0
        property var circles: []
        readonly property int circleCount: circles.length
        readonly property alias runner: benchmarkRunner
        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

        function addCircles(n) {
            const list = circles.slice()
            for (let i = 0; i < n; ++i) {
                const circle = circleComponent.createObject(circleContainer,
                                                            { "usePropertyAnimation": usePropertyAnimation })
                if (!circle) {
                    console.warn("Benchmark: a circle could not be created")
                    break
                }
                list.push(circle)
            }
            circles = list
            activeAnimations = circles.length * 3
        }

        function removeCircles(n) {
            const list = circles.slice()
            const count = Math.min(n, list.length)
            for (let i = 0; i < count; ++i)
                list.pop().destroy()
            circles = list
            activeAnimations = circles.length * 3
        }

        function reset() {
            usePropertyAnimation = false
            removeCircles(circles.length)
        }

        function nextLogoColor() {
            logoColorIndex = (logoColorIndex + 1) % logoColors.length
        }

        function systemInfo() {
            const w = root.window
            const main = mainWindow
            const settings = main ? main.settings : null
            return {
                "version": App.appInfo ? App.appInfo.version : "",
                "renderBackend": App.renderBackend,
                "os": Q.QuintelUtils.getOSInfo(),
                "dpr": w && w.devicePixelRatio !== undefined ? w.devicePixelRatio : Screen.devicePixelRatio,
                "fullscreen": !!w && w.visibility === Window.FullScreen,
                "userCount": main && main.userProxyModel ? main.userProxyModel.size : 0,
                "blurMode": settings && settings.faceVideoBlurMode ? settings.faceVideoBlurMode.value : "",
                "blurStrength": settings && settings.faceVideoBlurStrength ? settings.faceVideoBlurStrength.value : ""
            }
        }

        objectName: "benchmarkPageArea"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        enabled: !benchmarkRunner.active
        opacity: 0
        clip: true

        onClicked: showControls = !showControls
        onDoAnimateChanged: {
            if (doAnimate) {
                fadeIn.start()
                addCircles(9)
            }
        }
        Component.onCompleted: {
            componentCompleted = true
            startDelay.start()
        }

        Timer {
            id: startDelay
            interval: 200
            onTriggered: pageArea.doAnimate = true
        }

        NumberAnimation {
            id: fadeIn
            target: pageArea
            property: "opacity"
            from: 0
            to: 1
            duration: 1600
        }

        BenchmarkRunner {
            id: benchmarkRunner
            objectName: "benchmarkRunner"
            frameRate: function () { return fpsLoader.item ? fpsLoader.item.value : -1 }
            systemInfo: pageArea.systemInfo
            onAddCirclesRequested: function (count) { pageArea.addCircles(count) }
            onResetRequested: pageArea.reset()
        }

        Component {
            id: circleComponent
            BenchmarkCircle {}
        }

        Item {
            id: circleContainer
            objectName: "benchmarkCircleContainer"
            anchors.fill: parent
            clip: benchmarkRunner.active

            RotationAnimation on rotation {
                running: benchmarkRunner.active
                from: 0
                to: 360
                duration: 15000
                easing.type: Easing.InOutExpo
                loops: Animation.Infinite
                onRunningChanged: {
                    if (!running)
                        circleContainer.rotation = 0
                }
            }
        }

        LogoStock {
            id: logo
            objectName: "benchmarkLogo"
            width: 120
            height: 120 / 4.8
            color: pageArea.logoColors[pageArea.logoColorIndex]
            x: Math.random() * Math.max(0, pageArea.width - width) * 0.8
            y: Math.random() * Math.max(0, pageArea.height - height) * 0.8
            anchors.verticalCenterOffset: 0

            property bool towardsRight: true
            property bool towardsBottom: true

            function moveX() {
                logoX.to = towardsRight ? Math.max(0, pageArea.width - width) : 0
                logoX.restart()
            }
            function moveY() {
                logoY.to = towardsBottom ? Math.max(0, pageArea.height - height) : 0
                logoY.restart()
            }

            NumberAnimation {
                id: logoX
                target: logo
                property: "x"
                duration: 5801
                onFinished: {
                    pageArea.nextLogoColor()
                    logo.towardsRight = !logo.towardsRight
                    logo.moveX()
                }
            }
            NumberAnimation {
                id: logoY
                target: logo
                property: "y"
                duration: 4943
                onFinished: {
                    pageArea.nextLogoColor()
                    logo.towardsBottom = !logo.towardsBottom
                    logo.moveY()
                }
            }
            Component.onCompleted: {
                moveX()
                moveY()
            }
        }

        // The controls: counts and results at the top left, the actions at the bottom right.
        Item {
            id: controls
            objectName: "benchmarkControls"
            anchors.fill: parent
            opacity: pageArea.showControls || benchmarkRunner.active ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationFast }
            }

            Rectangle {
                objectName: "benchmarkInfoPanel"
                x: DesignTokens.sizeSpacingSmall
                y: DesignTokens.sizeSpacingSmall
                width: infoColumn.width + 2 * DesignTokens.sizeSpacingSmall
                height: infoColumn.height + 2 * DesignTokens.sizeSpacingSmall
                color: Qt.rgba(0, 0, 0, 0.7)
                radius: 9

                Column {
                    id: infoColumn
                    x: DesignTokens.sizeSpacingSmall
                    y: DesignTokens.sizeSpacingSmall
                    width: Math.min(implicitWidth, pageArea.width - 4 * DesignTokens.sizeSpacingSmall - 200)

                    Text {
                        objectName: "benchmarkAnimationsText"
                        color: "#FFFFFF"
                        size: 16
                        text: "Animations: " + (pageArea.activeAnimations + 3)
                    }
                    Text {
                        objectName: "benchmarkInstancesText"
                        color: "#FFFFFF"
                        size: 16
                        text: "Instances: " + (pageArea.circleCount + 1)
                    }
                    SelectableText {
                        objectName: "benchmarkResultsText"
                        color: "#FFFFFF"
                        font.pixelSize: 16
                        textFormat: Text.PlainText
                        text: benchmarkRunner.results
                        visible: text !== ""
                    }
                }
            }

            Column {
                objectName: "benchmarkActions"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: DesignTokens.sizeSpacingSmall
                width: 200
                spacing: DesignTokens.sizeSpacingXSmall

                Item {
                    width: parent.width
                    height: runButton.height

                    ButtonAccent {
                        id: runButton
                        objectName: "buttonRunBenchmark"
                        width: parent.width
                        visible: !benchmarkRunner.active
                        text: "Run Benchmark"
                        onClicked: benchmarkRunner.runBenchmark()
                    }

                    Button {
                        id: runningButton
                        objectName: "buttonBenchmarking"
                        width: parent.width
                        visible: benchmarkRunner.active
                        enabled: false
                        text: "Benchmarking..."

                        ButtonProgressBar {
                            objectName: "benchmarkProgressBar"
                            parent: runningButton.backgroundRectangle
                            parentButton: runningButton
                            progress: benchmarkRunner.progress
                            animationDuration: 500
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: DesignTokens.sizeSpacingXSmall
                    visible: !benchmarkRunner.active

                    Button {
                        objectName: "buttonBenchmarkAddCircles"
                        width: parent.width
                        text: "Add " + 10 + " Circles"
                        // A key press changes 10; a click with Shift held changes 100.
                        onClicked: pageArea.addCircles(10)

                        MouseArea {
                            anchors.fill: parent
                            enabled: parent.enabled
                            onClicked: function (mouse) {
                                pageArea.addCircles(mouse.modifiers & Qt.ShiftModifier ? 100 : 10)
                            }
                        }
                    }
                    Button {
                        objectName: "buttonBenchmarkRemoveCircles"
                        width: parent.width
                        enabled: pageArea.circleCount >= 10
                        text: "Remove " + 10 + " Circles"
                        // A key press changes 10; a click with Shift held changes 100.
                        onClicked: pageArea.removeCircles(10)

                        MouseArea {
                            anchors.fill: parent
                            enabled: parent.enabled
                            onClicked: function (mouse) {
                                pageArea.removeCircles(mouse.modifiers & Qt.ShiftModifier ? 100 : 10)
                            }
                        }
                    }
                    Button {
                        objectName: "buttonBenchmarkReset"
                        width: parent.width
                        text: "Reset"
                        onClicked: {
                            pageArea.reset()
                            logo.x = 0
                            logo.y = 0
                        }
                    }
                    Row {
                        spacing: DesignTokens.sizeSpacingXSmall
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Non threaded:"
                        }
                        Switch {
                            objectName: "switchBenchmarkNonThreaded"
                            checked: pageArea.usePropertyAnimation
                            onToggled: pageArea.usePropertyAnimation = checked
                        }
                    }
                }
            }

            Loader {
                id: fpsLoader
                objectName: "benchmarkFpsLoader"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: DesignTokens.sizeSpacingSmall
                sourceComponent: Q.FPS {}
            }
        }
    }
}
