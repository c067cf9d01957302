import QtQuick
import QtTest
import Korvanta.Components

TestCase {
    id: testCase
    name: "AvatarLogo"
    when: windowShown
    visible: true
    width: 400
    height: 400

    readonly property string goodImage: "qrc:/qt/qml/Korvanta/Assets/Emojis/like.png"
    readonly property string missingImage: "qrc:/qt/qml/Korvanta/Assets/Emojis/no-such-logo.png"

    Component {
        id: avatarComponent
        Avatar {}
    }

    Component {
        id: logoComponent
        Logo {}
    }

    Component {
        id: squareComponent
        LogoCompanySquare {
            property var loadTimes: []
            onLoadStarted: loadTimes.push(Date.now())
        }
    }

    // Stands in for App.clientService.company.
    Component {
        id: companyComponent
        QtObject {
            property string id: "c"
            property string displayName: "C"
            property bool brandingEnabled: false
            property string logoUrlNormal: ""
            property string logoUrlHdpi: ""
            property bool stockBrandingDisabled: false
        }
    }

    function test_avatar_fallbacks_data() {
        return [
            { tag: "initials without image", url: "", initials: "al", content: "initials", shown: "AL" },
            { tag: "failing image, initials", url: missingImage, initials: "gh", content: "initials", shown: "GH" },
            { tag: "failing image, no initials", url: missingImage, initials: "", content: "icon" },
            { tag: "nothing at all", url: "", initials: "", content: "icon" },
            { tag: "image over initials", url: goodImage, initials: "al", content: "image" }
        ]
    }

    function test_avatar_fallbacks(data) {
        const avatar = createTemporaryObject(avatarComponent, testCase,
                                             { avatarImageUrl: data.url, initials: data.initials, size: 40 })
        verify(avatar)
        tryCompare(avatar, "content", data.content)
        if (data.url !== "") {
            const image = findChild(avatar, "avatarImage")
            tryVerify(() => image.item && image.item.status === (data.content === "image" ? Image.Ready : Image.Error))
            compare(avatar.content, data.content, "the image's final status decides")
        }
        const initials = findChild(avatar, "avatarInitials")
        const icon = findChild(avatar, "avatarIcon")
        compare(initials.active, data.content === "initials")
        compare(icon.active, data.content === "icon")
        if (data.shown)
            compare(initials.item.text, data.shown)
        compare([avatar.width, avatar.height], [40, 40])
    }

    function test_logo_by_branding_data() {
        const hdpi = "qrc:/logos/c-96.png"
        const normal = "qrc:/logos/c-48.png"
        return [
            { tag: "no company", company: null, content: "stock" },
            { tag: "branding off", branding: false, normal: normal, content: "stock" },
            { tag: "branding, no logo url", branding: true, normal: "", hdpi: hdpi, content: "stock" },
            { tag: "branding, dpr 1", branding: true, normal: normal, hdpi: hdpi, dpr: 1, content: "custom_logo", url: normal },
            { tag: "branding, dpr 1.5", branding: true, normal: normal, hdpi: hdpi, dpr: 1.5, content: "custom_logo", url: normal },
            { tag: "branding, dpr 2.0", branding: true, normal: normal, hdpi: hdpi, dpr: 2.0, content: "custom_logo", url: hdpi },
            { tag: "branding, dpr 2.0 without hdpi", branding: true, normal: normal, hdpi: "", dpr: 2.0, content: "custom_logo", url: normal },
            { tag: "custom logo not allowed here", branding: true, normal: normal, showCustom: false, content: "stock" },
            { tag: "debranded", branding: false, normal: normal, debrand: true, content: "debranding" },
            { tag: "debranded with own logo", branding: true, normal: normal, debrand: true, content: "custom_logo", url: normal },
            { tag: "debranded, own logo not allowed", branding: true, normal: normal, debrand: true, showCustom: false, content: "debranding" }
        ]
    }

    function test_logo_by_branding(data) {
        const company = data.company === null ? null : createTemporaryObject(companyComponent, testCase, {
            brandingEnabled: data.branding,
            logoUrlNormal: data.normal,
            logoUrlHdpi: data.hdpi !== undefined ? data.hdpi : "",
            stockBrandingDisabled: data.debrand === true
        })
        const logo = createTemporaryObject(logoComponent, testCase, {
            company: company,
            devicePixelRatio: data.dpr !== undefined ? data.dpr : 1,
            showCustomLogo: data.showCustom !== false
        })
        verify(logo)
        compare(logo.content, data.content)
        compare(logo.isCustomLogo, data.content === "custom_logo")
        compare(logo.active, data.content !== "debranding")
        compare(logo.status, data.content === "debranding" ? Loader.Null : Loader.Ready)
        if (data.content === "debranding") {
            compare(logo.visible, false, "a debranded company without its own logo shows nothing")
            return
        }
        tryCompare(logo, "visible", true)
        if (data.content === "custom_logo") {
            compare(logo.item.objectName, "logoCompanySquare")
            compare(logo.item.imageUrl, data.url)
            compare([logo.item.width, logo.item.height], [48, 48])
        } else {
            compare(logo.item.objectName, "logoStock")
        }
    }

    // The pauses between loads of a failing logo, each at least as long as asked.
    function expectPauses(square, from, pauses) {
        tryVerify(() => square.loadTimes.length >= from + pauses.length + 1, 30000)
        for (let i = 0; i < pauses.length; ++i) {
            const pause = square.loadTimes[from + i + 1] - square.loadTimes[from + i]
            verify(pause >= pauses[i], "retry " + (from + i + 1) + " came after " + pause + " ms, "
                   + pauses[i] + " expected")
        }
    }

    function test_retry_doubles_and_starts_over_after_success() {
        const square = createTemporaryObject(squareComponent, testCase, { imageUrl: missingImage })
        verify(square)
        tryCompare(square, "failed", true)
        verify(findChild(square, "logoCompanySquareBroken").visible, "a failing logo shows the broken image")
        expectPauses(square, 0, [1000, 2000, 4000])

        square.imageUrl = goodImage
        tryCompare(square, "ready", true)
        compare(square.retryInterval, 1000, "a loaded logo starts the pauses over")
        const loads = square.loadTimes.length
        square.imageUrl = missingImage
        tryCompare(square, "failed", true)
        expectPauses(square, loads, [1000])
    }

    function test_retry_interval_is_capped() {
        compare(createTemporaryObject(squareComponent, testCase).retryIntervalMax, 300000)
        const square = createTemporaryObject(squareComponent, testCase, {
            retryIntervalInitial: 40, retryIntervalMax: 100, imageUrl: missingImage
        })
        tryCompare(square, "failed", true)
        expectPauses(square, 0, [40, 80, 100, 100, 100])
        compare(square.retryInterval, 100, "the pause stops growing at its cap")
    }
}
