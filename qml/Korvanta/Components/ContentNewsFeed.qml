import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Assets.Icons
import "NewsFeedCacheBuster.js" as CacheBuster

// The release notes in the interface language, fetched from the support site each time the
// content is made and again when the language changes. When the fetch fails, a fallback offers the
// release notes in the browser. The content is as high as its notes, at most `maximumHeight`; the
// owner may add padding and a footer.
Q.BaseContentStructure {
    id: root

    readonly property alias listItemColumn: column
    readonly property alias scrollbar: column.scrollbar

    // The most the whole content may take (header, notes, footer and paddings).
    property real maximumHeight: parent ? parent.height : 0
    readonly property real maximumListHeight: Math.max(0, maximumHeight - internal.headerHeight
                                                       - internal.footerHeight - totalVerticalPadding)

    readonly property string language: ExternalLink.lang
    readonly property string host: internal.staging && internal.staging.stagingSupportHost
                                   ? String(internal.staging.stagingSupportHost) : ExternalLink.hostSupportWebsite
    readonly property string feedUrl: "https://" + host + "/release-notes-" + language + ".md"

    readonly property bool inProgress: internal.inProgress
    readonly property bool hasError: internal.hasError
    readonly property string markdown: internal.markdown
    readonly property bool fallbackShown: !inProgress && hasError
    readonly property bool updateAvailable: typeof app !== "undefined" && app ? app.updateAvailable === true : false

    // Makes the request objects (its `create()`) in place of XMLHttpRequest; for tests.
    property QtObject requestFactory: null

    // The address with the cache buster: "?_=" (or "&_=" after a query) and the time in ms.
    function cacheBusted(address, nowMs) {
        return address + (address.indexOf("?") >= 0 ? "&_=" : "?_=") + nowMs
    }

    function fetch() {
        if (!internal.completed || internal.inProgress)
            return
        const address = feedUrl
        console.log("fetching news feed from", address)
        internal.inProgress = true
        internal.hasError = false
        // Cancelled when the content goes before the answer comes.
        const pending = { cancelled: false,
                          request: requestFactory ? requestFactory.create() : new XMLHttpRequest() }
        internal.pending = pending
        const request = pending.request
        request.onreadystatechange = function() {
            if (pending.cancelled || request.readyState !== XMLHttpRequest.DONE)
                return
            internal.pending = null
            internal.inProgress = false
            // The language changed while this one was under way: its answer is of no use.
            if (address !== root.feedUrl) {
                root.fetch()
                return
            }
            const text = request.responseText ? String(request.responseText) : ""
            if (request.status === 200 && text !== "") {
                internal.markdown = text
                return
            }
            internal.hasError = true
            console.error("failed to load news feed:", request.status, address, "empty:", text === "")
        }
        request.open("GET", cacheBusted(address, CacheBuster.next(Date.now())))
        if (internal.staging && internal.staging.stagingCredential)
            request.setRequestHeader("Authorization", "Basic " + Qt.btoa(String(internal.staging.stagingCredential)))
        request.send()
    }

    objectName: "contentNewsFeed"
    implicitHeight: Math.min(maximumHeight, internal.headerHeight + internal.footerHeight + totalVerticalPadding
                                            + column.implicitHeight)

    onFeedUrlChanged: fetch()
    Component.onCompleted: {
        internal.completed = true
        fetch()
    }
    Component.onDestruction: {
        if (internal.pending) {
            internal.pending.cancelled = true
            internal.pending.request.abort()
        }
    }

    QtObject {
        id: internal

        property bool completed: false
        property bool inProgress: false
        property bool hasError: false
        property string markdown: ""
        property var pending: null
        readonly property QtObject staging: devVariables.item
        readonly property real headerHeight: root.headerItem.visible ? root.headerItem.implicitHeight : 0
        readonly property real footerHeight: root.footerItem.visible ? root.footerItem.implicitHeight : 0
    }

    // Development builds may point the feed at a staging host with its credential: the developer
    // module's document offers `stagingSupportHost` and `stagingCredential` ("user:password").
    // Delivered builds have no such document and the loader stays empty.
    Loader {
        id: devVariables
        active: App.devMode === true
        source: active ? "qrc:/qt/qml/Dev/DevelopmentOnlyVariables.qml" : ""
    }

    // Developers watch their notes as they edit them.
    Timer {
        interval: 1000
        repeat: true
        running: App.devMode === true && internal.completed
        onTriggered: root.fetch()
    }

    Item {
        width: parent ? parent.width : 0
        height: column.height

        ListItemColumn {
            id: column
            objectName: "newsFeedColumn"
            width: parent.width
            height: Math.min(implicitHeight, root.maximumListHeight)
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Text {
                objectName: "newsFeedText"
                width: parent ? parent.width : 0
                padding: DesignTokens.sizeSpacingSmall
                textFormat: Text.MarkdownText
                wrapMode: Text.Wrap
                text: root.markdown
                visible: opacity > 0
                opacity: root.markdown !== "" && !root.hasError ? 1 : 0
                // Links go to the browser, and only web links do (ExternalLink refuses the rest).
                onLinkActivated: function(link) { ExternalLink.openUrl(link) }

                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationSlow
                    }
                }

                HoverHandler {
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }

            Item {
                id: fallback

                readonly property bool compact: height < 560

                objectName: "newsFeedFallback"
                width: parent ? parent.width : 0
                height: root.maximumListHeight
                visible: root.fallbackShown
                opacity: visible ? 1 : 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationSlow
                    }
                }

                Column {
                    id: fallbackColumn
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: decoration.visible ? -decoration.height / 2.5 : 0
                    width: parent.width - 2 * DesignTokens.sizeSpacingMedium
                    spacing: fallback.compact ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium

                    Item {
                        id: decoration
                        objectName: "newsFeedDecoration"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: DesignTokens.sizeWidthDecorationNewVersionNotificationBackground
                        height: width
                        visible: !fallback.compact

                        Q.SVG {
                            anchors.fill: parent
                            source: "qrc:/qt/qml/Korvanta/Assets/Decoration/dc_update_available.svg"
                            color: DesignTokens.colorBackgroundDecorationNewVersionNotificationBackground
                            colorize: true
                        }

                        Icon {
                            anchors.centerIn: parent
                            source: Icons.iconKorvantaUpdateIcon
                            size: DesignTokens.sizeIconXxxLarge
                            color: DesignTokens.colorBackgroundDecorationNewVersionNotificationForeground
                        }
                    }

                    Text {
                        objectName: "newsFeedFallbackTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        size: DesignTokens.sizeFontXLarge
                        weight: DesignTokens.weightFontBold
                        text: I18n.dTr("update", "tr_learn_more_title")
                    }

                    ButtonAccent {
                        objectName: "buttonNewsFeedReleaseNotes"
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: DesignTokens.sizeHeightButtonXxLarge
                        width: Math.min(parent.width, Math.max(implicitWidth, DesignTokens.sizeWidthButtonMinWidthXxLarge))
                        radius: DesignTokens.sizeRadiusButtonXLarge
                        boldLabel: true
                        text: I18n.dTr("update", "tr_release_notes")
                        onClicked: ExternalLink.releaseNotes()
                    }

                    Text {
                        objectName: "newsFeedUpdateInfo"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        size: DesignTokens.sizeFontSmall
                        visible: root.updateAvailable
                        text: I18n.dTr("update", "tr_update_info_message")
                    }
                }
            }
        }

        PanelFadeout {
            anchors.top: column.top
            width: column.width
            show: !column.atYBeginning
        }

        PanelFadeout {
            anchors.bottom: column.bottom
            width: column.width
            invert: true
            show: !column.atYEnd
        }

        BusyIndicator {
            objectName: "newsFeedBusyIndicator"
            Accessible.name: I18n.dTr("control", "tr_loading_content")
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingXSmall
            size: DesignTokens.sizeIconSmall
            visible: root.inProgress
        }
    }
}
