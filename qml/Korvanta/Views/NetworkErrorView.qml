import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Components

// The network and proxy check failed: what went wrong, the port check's results, and the ways on
// (check again, the network settings, or connect without a further check).
PanelAppStateView {
    id: view

    property int textPreferredWidth: 339
    // The advanced settings' network page.
    readonly property int networkSettingsCategory: 5

    readonly property QtObject proxyManager: App.proxyManager ? App.proxyManager : null
    readonly property QtObject portChecker: proxyManager ? proxyManager.portChecker : null
    readonly property bool inProgress: proxyManager ? proxyManager.inProgress : false
    readonly property bool finishedWithNoError: proxyManager !== null && !proxyManager.inProgress
                                                && proxyManager.statusCode === ProxyManager.NoError
    readonly property bool realtimeChecking: portChecker !== null && portChecker.realtime !== null
                                             && portChecker.realtime.state === PortCheckerChannel.Checking
    readonly property bool videoChecking: portChecker !== null && portChecker.video !== null
                                          && portChecker.video.state === PortCheckerChannel.Checking
    property int realtimeState: PortCheckerChannel.NotStarted
    property int videoState: PortCheckerChannel.NotStarted
    property bool showPortCheckerResults: false

    readonly property var texts: textsFor(proxyManager ? proxyManager.state : -1, inProgress,
                                          proxyManager ? proxyManager.statusCode : ProxyManager.NoError,
                                          portChecker !== null)

    // The title and description, first matching rule first. A cancelled check does not tell
    // whether a proxy was being tested: the generic network error.
    function textsFor(state, checking, statusCode, hasPortChecker) {
        if (state === ProxyManager.ProxyAuth)
            return { title: I18n.dTr("networkerror", "tr_proxy_auth_required_title"),
                     description: I18n.dTr("networkerror", "tr_proxy_auth_required_desc") }
        if (checking)
            return { title: I18n.dTr("networkerror", "tr_checking_network_title"),
                     description: I18n.dTr("networkerror", "tr_checking_network_desc") }
        const finishedWithoutError = statusCode === ProxyManager.NoError
        if (statusCode !== ProxyManager.Cancelled && !finishedWithoutError && !hasPortChecker)
            return { title: I18n.dTr("networkerror", "tr_network_error_proxy_title"),
                     description: I18n.dTr("networkerror", "tr_network_error_proxy_desc") }
        return { title: I18n.dTr("networkerror", "tr_network_error_direct_title"),
                 description: I18n.dTr("networkerror", "tr_network_error_direct_desc") }
    }

    // The results shown are those of the last finished check.
    function takePortCheckerResults() {
        realtimeState = portChecker && portChecker.realtime ? portChecker.realtime.state
                                                            : PortCheckerChannel.NotStarted
        videoState = portChecker && portChecker.video ? portChecker.video.state : PortCheckerChannel.NotStarted
        showPortCheckerResults = portChecker !== null
    }

    objectName: "networkErrorView"
    preferredWidth: 420
    footer: FooterNetworkError {
        TextLink {
            objectName: "networkErrorConnectAnyway"
            width: parent ? parent.width : 0
            horizontalAlignment: Text.AlignHCenter
            color: DesignTokens.colorFontHint
            linkText: I18n.dTr("networkerror", "tr_try_to_connect_anyway")
            onClicked: {
                if (view.proxyManager)
                    view.proxyManager.reapply(true)
            }
        }
    }

    Component.onCompleted: takePortCheckerResults()

    Connections {
        target: view.proxyManager
        function onInProgressChanged() {
            if (!view.proxyManager.inProgress)
                view.takePortCheckerResults()
        }
        function onAskProxyCredentials() {
            view.showPortCheckerResults = false
        }
    }

    BaseAppStateErrorContent {
        id: errorContent

        titlePreferredWidth: view.textPreferredWidth
        descriptionPreferredWidth: view.textPreferredWidth
        title.text: view.texts.title
        description.text: view.texts.description
        primaryButton.text: I18n.dTr("control", "tr_retry")
        primaryButton.busy: view.inProgress
        primaryButton.onClicked: {
            if (view.proxyManager)
                view.proxyManager.reapply()
        }
        secondaryButton.flat: true
        secondaryButton.text: Q.Platform.deviceDesktop && !Q.Platform.osWasm
                              ? I18n.dTr("networkerror", "tr_open_network_settings") : ""
        secondaryButton.onClicked: {
            if (typeof app !== "undefined" && app && app.helpers)
                app.helpers.showAdvancedSettings(view.networkSettingsCategory)
        }
    }

    // The port check's results: the realtime and the video channel.
    Column {
        objectName: "networkErrorPortCheckerResults"
        // A block centred under the buttons, as wide as its widest row: the dots stay one above
        // the other instead of sticking to the panel's edge.
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        width: parent ? Math.min(parent.width, Math.max(realtimeResult.implicitWidth, videoResult.implicitWidth)) : 0
        visible: view.showPortCheckerResults
        spacing: DesignTokens.sizeSpacingXSmall

        PortCheckerItem {
            id: realtimeResult
            objectName: "networkErrorPortCheckRealtime"
            width: parent.width
            busy: view.realtimeChecking
            state: view.realtimeState
            text: I18n.dTr("networkerror", "tr_port_check_realtime_channel")
        }

        PortCheckerItem {
            id: videoResult
            objectName: "networkErrorPortCheckVideo"
            width: parent.width
            busy: view.videoChecking
            state: view.videoState
            text: I18n.dTr("networkerror", "tr_port_check_video_channel")
        }
    }
}
