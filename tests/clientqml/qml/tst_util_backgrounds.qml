import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Settings
import Korvanta.Util
import KorvantaTest 1.0

TestCase {
    id: testCase
    name: "UtilBackgrounds"

    // Stands in for the main window: its settings and current room.
    Item {
        id: app
        property DynSettingsApp settings: DynSettingsApp {}
        property QtObject currentRoom: null
    }

    Component {
        id: roomComponent
        QtObject { property bool enforceLegacyBlur: false }
    }

    Component {
        id: backgroundComponent
        VideoVirtualBackground {}
    }

    readonly property QtObject languageSetting: App.coreSettings.setting("Language")
    readonly property QtObject filterManager: App.mlBackgroundFilterSettingsManager
    property string savedLanguage: ""

    function initTestCase() {
        savedLanguage = languageSetting.value
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        app.currentRoom = null
        const s = app.settings
        s.enableNextGenVirtualBackground.value = true
        s.experimentalFeatures.value = false
        s.faceVideoBlurMode.value = VideoVirtualBackground.Blur.Off
        s.enableFaceVideoBackgroundImage.value = false
        s.faceVideoBackgroundMattingImagePath.value = ""
        s.faceVideoBlurSize.value = 75
        filterManager.settings = null
        if (languageSetting.value !== savedLanguage)
            languageSetting.value = savedLanguage
    }

    function setUp(data) {
        if (data.platform !== undefined)
            Platform.forcedPlatform = data.platform
        app.settings.enableNextGenVirtualBackground.value = data.nextGen === true
        app.settings.experimentalFeatures.value = data.experimental === true
        if (data.mode !== undefined)
            app.settings.faceVideoBlurMode.value = data.mode
        app.settings.enableFaceVideoBackgroundImage.value = data.image === true
        if (data.enforce !== undefined)
            app.currentRoom = createTemporaryObject(roomComponent, testCase, { enforceLegacyBlur: data.enforce })
        return createTemporaryObject(backgroundComponent, testCase)
    }

    function visibleEffects(background) {
        const values = []
        for (let i = 0; i < background.model.count; ++i) {
            if (background.model.get(i).visible())
                values.push(background.model.get(i).value())
        }
        return values
    }

    function test_effect_list_data() {
        const B = VideoVirtualBackground.Blur
        const web = Platform.ForcedPlatform.ForcedPlatformWasm
        return [
            { tag: "next-gen", nextGen: true, available: true, effects: [B.Off, B.Medium, B.Strong, B.Full] },
            { tag: "next-gen with experimental features", nextGen: true, experimental: true, available: true,
              effects: [B.Off, B.Medium, B.Strong, B.Full] },
            { tag: "room enforces the legacy blur", nextGen: true, enforce: true, experimental: true,
              available: false, effects: [B.Off, B.Medium, B.Strong, B.Pixel] },
            { tag: "room does not enforce it", nextGen: true, enforce: false, available: true,
              effects: [B.Off, B.Medium, B.Strong, B.Full] },
            { tag: "legacy only", nextGen: false, available: false, effects: [B.Off, B.Medium, B.Strong] },
            { tag: "legacy with experimental features", nextGen: false, experimental: true, available: false,
              effects: [B.Off, B.Medium, B.Strong, B.Pixel] },
            { tag: "web", platform: web, nextGen: false, experimental: true, available: false,
              effects: [B.Off, B.Medium, B.Strong, B.Full] }
        ]
    }

    function test_effect_list(data) {
        const background = setUp(data)
        verify(background.legacyBackgroundBlurAvailable && background.cameraBackgroundBlurAvailable)
        compare(background.nextGenBackgroundBlurAvailable, data.available)
        compare(background.roomEnforcesLegacyBlur, data.enforce === true)
        const B = VideoVirtualBackground.Blur
        const all = []
        for (let i = 0; i < background.model.count; ++i)
            all.push(background.model.get(i).value())
        compare(all, [B.Off, B.Medium, B.Strong, B.Pixel, B.Full], "every effect, in order")
        compare(visibleEffects(background), data.effects)
    }

    function test_effect_list_follows_the_settings() {
        const B = VideoVirtualBackground.Blur
        const background = setUp({ nextGen: false })
        compare(visibleEffects(background), [B.Off, B.Medium, B.Strong])
        app.settings.experimentalFeatures.value = true
        compare(visibleEffects(background), [B.Off, B.Medium, B.Strong, B.Pixel])
        app.settings.enableNextGenVirtualBackground.value = true
        compare(visibleEffects(background), [B.Off, B.Medium, B.Strong, B.Full])
    }

    // [enabled, blurTwice, radius, scaleDownFactor, smoothDownscale, smoothUpscale]
    function test_legacy_blur_settings_data() {
        const B = VideoVirtualBackground.Blur
        const P = Platform.ForcedPlatform
        return [
            { tag: "off", mode: B.Off, expected: [false, false, 0, 0, false, false] },
            { tag: "medium", mode: B.Medium, expected: [true, true, 2, 2, true, true] },
            { tag: "strong", mode: B.Strong, expected: [true, true, 2, 4, true, true] },
            { tag: "pixel", mode: B.Pixel, expected: [true, true, 1, 42, true, false] },
            { tag: "medium on Android", platform: P.ForcedPlatformAndroid, mode: B.Medium,
              expected: [true, true, 1, 4, false, true] },
            { tag: "strong on iOS", platform: P.ForcedPlatformIOS, mode: B.Strong,
              expected: [true, true, 1, 8, false, true] },
            { tag: "medium on the web", platform: P.ForcedPlatformWasm, mode: B.Medium,
              expected: [true, false, 2, 1, false, false] },
            { tag: "strong on the web", platform: P.ForcedPlatformWasm, mode: B.Strong,
              expected: [true, false, 2, 2, false, false] },
            { tag: "full on the web", platform: P.ForcedPlatformWasm, mode: B.Full,
              expected: [true, false, 2, 24, false, false] },
            { tag: "next-gen takes over", nextGen: true, mode: B.Strong, expected: [false, false, 0, 0, false, false] },
            { tag: "room enforcing the legacy blur", nextGen: true, enforce: true, mode: B.Strong,
              expected: [true, true, 2, 4, true, true] }
        ]
    }

    function test_legacy_blur_settings(data) {
        const background = setUp(data)
        const s = background.settings
        compare([s.enabled, s.blurTwice, s.radius, s.scaleDownFactor, s.smoothDownscale, s.smoothUpscale],
                data.expected)
        compare([s.cutoutSizeFactor, s.cutoutXOffset, s.cutoutYOffset], [75, 50, 50], "a centred cut-out")
    }

    function test_legacy_blur_follows_mode_and_cutout_size() {
        const B = VideoVirtualBackground.Blur
        const background = setUp({ nextGen: false, mode: B.Medium })
        const s = background.settings
        app.settings.faceVideoBlurSize.value = 90
        compare(s.cutoutSizeFactor, 90, "the cut-out follows the setting at once")
        app.settings.faceVideoBlurMode.value = B.Strong
        compare([s.enabled, s.scaleDownFactor], [true, 4])
        app.settings.enableNextGenVirtualBackground.value = true
        compare(s.enabled, false, "the segmentation filter takes over")
        app.settings.enableNextGenVirtualBackground.value = false
        compare([s.enabled, s.scaleDownFactor], [true, 4])
        app.settings.faceVideoBlurMode.value = B.Off
        compare(s.enabled, false)
    }

    // blurSize of the filter manager's settings, or null without a filter.
    function test_next_gen_filter_data() {
        const B = VideoVirtualBackground.Blur
        return [
            { tag: "off", nextGen: true, mode: B.Off, blurSize: null },
            { tag: "medium", nextGen: true, mode: B.Medium, blurSize: 10 },
            { tag: "strong", nextGen: true, mode: B.Strong, blurSize: 30 },
            { tag: "full", nextGen: true, mode: B.Full, blurSize: 60 },
            { tag: "background image over a blur", nextGen: true, mode: B.Strong, image: true, blurSize: 0 },
            { tag: "background image without blur", nextGen: true, mode: B.Off, image: true, blurSize: 0 },
            { tag: "room enforcing the legacy blur", nextGen: true, enforce: true, mode: B.Medium, blurSize: null },
            { tag: "next-gen switched off", nextGen: false, mode: B.Medium, image: true, blurSize: null }
        ]
    }

    function test_next_gen_filter(data) {
        app.settings.faceVideoBackgroundMattingImagePath.value = "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Study/1001.jpg"
        const background = setUp(data)
        const settings = filterManager.settings
        if (data.blurSize === null) {
            compare(settings, null)
            return
        }
        verify(settings !== null)
        compare([settings.enabled, settings.blurSize], [true, data.blurSize])
        if (data.image) {
            verify(settings === background.nextGenBackgroundMattingSettings)
            compare(settings.backgroundImagePath, "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Study/1001.jpg")
        }
    }

    function test_next_gen_filter_transitions() {
        const B = VideoVirtualBackground.Blur
        const background = setUp({ nextGen: true, mode: B.Medium })
        compare(filterManager.settings.blurSize, 10)
        app.settings.faceVideoBlurMode.value = B.Off
        compare(filterManager.settings, null, "a filter loaded for a blur is switched off again")

        app.settings.enableFaceVideoBackgroundImage.value = true
        verify(filterManager.settings === background.nextGenBackgroundMattingSettings)
        app.settings.faceVideoBlurMode.value = B.Strong
        verify(filterManager.settings === background.nextGenBackgroundMattingSettings,
               "the image wins over any blur mode")
        app.settings.enableFaceVideoBackgroundImage.value = false
        compare(filterManager.settings.blurSize, 30)

        app.currentRoom = createTemporaryObject(roomComponent, testCase, { enforceLegacyBlur: true })
        compare(filterManager.settings, null, "withdrawn when the room enforces the legacy blur")
        compare(background.settings.enabled, true)
        app.currentRoom.enforceLegacyBlur = false
        compare(filterManager.settings.blurSize, 30)
        compare(background.settings.enabled, false)
    }

    function test_disable_all_effects() {
        const B = VideoVirtualBackground.Blur
        const background = setUp({ nextGen: true, mode: B.Strong, image: true })
        verify(filterManager.settings !== null)
        background.disableAllEffects()
        compare(app.settings.enableFaceVideoBackgroundImage.value, false)
        compare(app.settings.faceVideoBlurMode.value, B.Off)
        compare(filterManager.settings, null)
        compare(background.settings.enabled, false)
    }

    function test_localized_effect_name_data() {
        const B = VideoVirtualBackground.Blur
        return [
            { tag: "off", effect: B.Off, en: "Off", de: "Aus" },
            { tag: "medium", effect: B.Medium, en: "Medium", de: "Mittel" },
            { tag: "strong", effect: B.Strong, en: "Strong", de: "Stark" },
            { tag: "pixel", effect: B.Pixel, en: "Pixelate", de: "Verpixeln" },
            { tag: "full", effect: B.Full, en: "Full", de: "Vollständig" },
            { tag: "unknown", effect: 9, en: "<unknown effect>", de: "<unknown effect>" },
            { tag: "negative", effect: -1, en: "<unknown effect>", de: "<unknown effect>" }
        ]
    }

    function test_localized_effect_name(data) {
        const background = createTemporaryObject(backgroundComponent, testCase)
        languageSetting.value = "en"
        compare(background.localizedEffectName(data.effect), data.en)
        languageSetting.value = "de"
        tryVerify(() => background.localizedEffectName(data.effect) === data.de, 5000,
                  "German: " + background.localizedEffectName(data.effect))
    }

    Component {
        id: modelsComponent
        VirtualBackgroundModels {}
    }

    function test_background_models_data() {
        const T = VirtualBackgroundModels.Type
        return [
            { tag: "default", type: T.Default, folder: "Default", count: 10 },
            { tag: "color", type: T.Color, folder: "Color", count: 9 },
            { tag: "study", type: T.Study, folder: "Study", count: 9 }
        ]
    }

    function test_background_models(data) {
        const models = createTemporaryObject(modelsComponent, testCase)
        compare(models.selectedModelType, VirtualBackgroundModels.Type.Default)
        compare(models.qrcBasePath, "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/")
        models.selectedModelType = data.type
        const model = models.model
        tryCompare(model, "size", data.count)
        for (let i = 0; i < model.size; ++i) {
            const path = model.data(model.index(i, 0), Qt.UserRole + 2)
            verify(String(path).startsWith(models.qrcBasePath + data.folder + "/"), path)
            verify(String(path).endsWith(".jpg"), path)
        }
    }

    function test_custom_backgrounds_folder_is_created() {
        const models = createTemporaryObject(modelsComponent, testCase)
        models.selectedModelType = VirtualBackgroundModels.Type.Custom
        verify(models.model === models.customProxyModel)
        compare(models.model.size, 0)
        verify(models.customModel.copyFileToPath(":/qt/qml/Korvanta/Assets/VirtualBackgrounds/Study/1001.jpg",
                                                 false, false, false, false),
               "a picture can be put into the user's folder")
        tryCompare(models.model, "size", 1)
        const name = models.model.data(models.model.index(0, 0), Qt.UserRole + 1)
        compare(name, "1001.jpg")
        verify(models.customModel.deleteFile(name))
        tryCompare(models.model, "size", 0)
    }
}
