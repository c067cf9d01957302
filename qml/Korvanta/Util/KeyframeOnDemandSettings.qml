import QtQuick
import qtvexo

// Spreads the on-demand key frames of the senders over a random delay that grows with the number
// of participants of the self user's group who send a picture (face video or screen), so a key
// frame request does not make all of them answer at once.
QtObject {
    id: root

    readonly property bool keyframeOnDemand: App.featureManager ? App.featureManager.keyframeOnDemand : false
    readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
    readonly property int mediaUserCount: root.keyframeOnDemand ? senders.size : 0
    readonly property int maxRandomAdditionalDelay: {
        const count = root.mediaUserCount
        if (count <= 5)
            return 250
        if (count <= 10)
            return 500
        if (count <= 50)
            return 1000
        if (count <= 100)
            return 1500
        return 2000
    }

    // No type filter: a spectator who shares the screen sends as well.
    readonly property UserProxyModel senders: UserProxyModel {
        id: senders
        sourceModel: root.keyframeOnDemand ? App.userModel : null
        filterSubroomId: root.selfUser ? root.selfUser.subroomId : ""
        filterFlagsUserAttribute: UserProxyModel.FilterFlagsUserAttributeHasFaceVideo
            | UserProxyModel.FilterFlagsUserAttributeScreensharing
    }

    readonly property Binding delayBinding: Binding {
        target: App.featureManager
        property: "maxRandomAdditionalDelay"
        value: root.maxRandomAdditionalDelay
        when: App.featureManager !== null
    }
}
