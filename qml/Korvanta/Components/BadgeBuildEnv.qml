import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens

// The pill beside the logo that names the release channel of a build that is not a production
// build. A production build never shows it, whatever the setting says.
Rectangle {
    id: badge

    // The build environment shown; the build's own unless a caller overrides it.
    property int buildEnv: App.appInfo ? App.appInfo.buildEnv : BuildEnv.Production
    readonly property string buildEnvFeaturesLabel: labelFor(buildEnv)
    readonly property bool settingOn: {
        const settings = typeof app !== "undefined" && app ? app.settings : null
        const setting = settings ? settings.showUpdateChannelBadge : null
        return setting ? setting.value === true : false
    }

    // The channel's label, "" for production and for an unknown environment.
    function labelFor(env) {
        switch (env) {
        case BuildEnv.StagingStable:
            return "Stable"
        case BuildEnv.StagingBeta:
            return "Beta"
        case BuildEnv.StagingInternal:
            return "Internal"
        case BuildEnv.ProductionInsider:
            return "Insider"
        case BuildEnv.Dev:
            return "Dev"
        default:
            return ""
        }
    }

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    radius: height / 2
    border.width: 2
    border.color: typeof app !== "undefined" && app && app.color !== undefined ? app.color
                                                                                : DesignTokens.colorBackgroundBase
    visible: settingOn && buildEnv !== BuildEnv.Production && buildEnvFeaturesLabel !== ""

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: badge.buildEnv === BuildEnv.ProductionInsider ? DesignTokens.colorBaseCerulean5
                                                                 : DesignTokens.colorBaseNavy5
        }
        GradientStop {
            position: 1
            color: badge.buildEnv === BuildEnv.ProductionInsider ? DesignTokens.colorBaseCerulean9
                                                                 : DesignTokens.colorBaseNavy7
        }
    }

    Text {
        id: label
        objectName: "badgeBuildEnvLabel"
        anchors.centerIn: parent
        color: DesignTokens.colorBaseWhite
        font.bold: true
        font.italic: true
        font.pixelSize: 10
        leftPadding: 6
        rightPadding: 6
        topPadding: 1
        bottomPadding: 1
        renderType: Text.QtRendering
        text: badge.buildEnvFeaturesLabel
    }
}
