import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The quick settings as a sidebar panel: a stack of pages whose first page lists the others.
// Whenever the panel's content is hidden the stack returns to that first page, so the panel
// always opens there.
PanelSidebarBase {
    id: root

    property bool showRootViewHeader: false
    readonly property Item stackView: contentLoader.item ? contentLoader.item.stack : null

    signal goBack()

    objectName: "panelSidebarSettings"
    title: I18n.dTr("panel", "tr_settings")

    content: Item {
        id: contentItem

        readonly property alias stack: stack

        onVisibleChanged: {
            if (!visible)
                stack.popToRoot(false)
        }

        StackView {
            id: stack

            objectName: "settingsStack"
            anchors.fill: parent
            rootView: rootPage

            ListSubViewSettings {
                id: rootPage

                showHeader: root.showRootViewHeader
                onGoBack: root.goBack()
                onGoToGeneralSettings: stack.push(generalPage)
                onGoToFeaturePreviews: stack.push(featurePreviewsPage)
                onGoToDeveloperSettings: stack.push(developerPage)
                onGoToNewsFeed: stack.push(newsFeedPage)
                onGoToAccessibilitySettings: stack.push(accessibilityPage)
                onGoToAudioSettings: stack.push(audioPage)
                onGoToVideoSettings: stack.push(videoPage)
            }

            ListSubViewAudioSettings {
                id: audioPage

                visible: false
                onGoBack: stack.pop()
                onGoToExpertAudioSettings: stack.push(expertAudioPage)
            }

            ListSubViewExpertAudioSettings {
                id: expertAudioPage

                visible: false
                onGoBack: stack.pop()
                onGoToAudioProcessingSettings: stack.push(audioProcessingPage)
            }

            ListSubViewExpertAudioProcessingSettings {
                id: audioProcessingPage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewVideoSettings {
                id: videoPage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewNewsFeed {
                id: newsFeedPage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewAccessibilitySettings {
                id: accessibilityPage

                visible: false
                onGoBack: stack.pop()
                onGoToKeyboardShortcuts: stack.push(keyboardShortcutsPage)
            }

            ListSubViewKeyboardShortcuts {
                id: keyboardShortcutsPage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewGeneralSettings {
                id: generalPage

                visible: false
                onGoBack: stack.pop()
                onGoToGeneralFeatureSettings: stack.push(generalFeaturePage)
                onGoToBenchmark: stack.push(benchmarkPage)
            }

            ListSubViewBenchmark {
                id: benchmarkPage

                window: Window.window
                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewGeneralFeatureSettings {
                id: generalFeaturePage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewFeaturePreviews {
                id: featurePreviewsPage

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewDeveloperSettings {
                id: developerPage

                visible: false
                onGoBack: stack.pop()
            }
        }
    }
}
