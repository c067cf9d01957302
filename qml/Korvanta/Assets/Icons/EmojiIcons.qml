pragma Singleton
import QtQml

// The resource paths of the emoji images (module Korvanta.Assets.Emojis).
QtObject {
    readonly property string __baseUrl: "qrc:/qt/qml/Korvanta/Assets/Emojis/"

    readonly property string assetRaiseHand: __baseUrl + "raised_hand.png"
    readonly property string assetConfetti: __baseUrl + "confetti.png"
    readonly property string assetLove: __baseUrl + "love.png"
    readonly property string assetJoy: __baseUrl + "joy.png"
    readonly property string assetTrophy: __baseUrl + "trophy.png"
    readonly property string assetGraduation: __baseUrl + "graduation.png"
    readonly property string assetAstonished: __baseUrl + "astonished.png"
    readonly property string assetLike: __baseUrl + "like.png"
    readonly property string assetApplause: __baseUrl + "applause.png"

    readonly property string raiseHand: assetRaiseHand
}
