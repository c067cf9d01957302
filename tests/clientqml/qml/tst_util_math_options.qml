import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Util

TestCase {
    id: testCase
    name: "UtilMathOptions"

    function test_pure_functions_data() {
        return [
            { tag: "clamp above", result: MathHelper.clamp(5, 0, 1), expected: 1 },
            { tag: "clamp below", result: MathHelper.clamp(-1, 0, 1), expected: 0 },
            { tag: "clamp inside", result: MathHelper.clamp(0.25, 0, 1), expected: 0.25 },
            { tag: "degrees to radians", result: MathHelper.degreesToRadians(180), expected: Math.PI },
            { tag: "radians to degrees", result: MathHelper.radiansToDegrees(Math.PI / 2), expected: 90 },
            { tag: "distance", result: MathHelper.distance(1, 2, 4, 6), expected: 5 },
            { tag: "lerp", result: MathHelper.lerp(10, 20, 0.25), expected: 12.5 },
            { tag: "lerp beyond", result: MathHelper.lerp(10, 20, 2), expected: 30 },
            { tag: "map to range", result: MathHelper.mapToRange(5, 0, 10, 100, 200), expected: 150 },
            { tag: "map to range not clamped", result: MathHelper.mapToRange(20, 0, 10, 100, 200), expected: 300 },
            { tag: "map to reversed range", result: MathHelper.mapToRange(2.5, 0, 10, 1, 0), expected: 0.75 },
            { tag: "normalize", result: MathHelper.normalize(15, 10, 30), expected: 0.25 },
            { tag: "smoothstep below", result: MathHelper.smoothstep(0, 10, -5), expected: 0 },
            { tag: "smoothstep above", result: MathHelper.smoothstep(0, 10, 15), expected: 1 },
            { tag: "smoothstep middle", result: MathHelper.smoothstep(0, 10, 5), expected: 0.5 },
            { tag: "smoothstep quarter", result: MathHelper.smoothstep(0, 10, 2.5), expected: 0.15625 }
        ]
    }

    function test_pure_functions(data) {
        fuzzyCompare(data.result, data.expected, 1e-9)
    }

    // Expected colours and identifiers worked out apart from the client's code.
    function test_pastel_colour_data() {
        return [
            { tag: "empty", seed: "", colour: "#7f7f7f" },
            { tag: "one letter", seed: "a", colour: "#b07f7f" },
            { tag: "two letters", seed: "ab", colour: "#90857f" },
            { tag: "name", seed: "Ada Lovelace", colour: "#c59fce" },
            { tag: "long id, wraps 32 bits", seed: "user-7f3c2a91-0b44-4d0e-9a55-1c2d3e4f5a6b", colour: "#99f7ce" }
        ]
    }

    function test_pastel_colour(data) {
        compare(MathHelper.getRandomPastelColor(data.seed), data.colour)
    }

    function test_daily_identifier_data() {
        const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        return [
            { tag: "length 0 gives ten", source: alphabet, length: 0, date: new Date(2026, 11, 19), id: "97OU71QNNC" },
            { tag: "six", source: alphabet, length: 6, date: new Date(2026, 11, 19, 23, 59), id: "97OU71" },
            { tag: "next day", source: alphabet, length: 6, date: new Date(2026, 11, 20), id: "B1G253" },
            { tag: "short source", source: "xy", length: 4, date: new Date(2024, 0, 5), id: "xyyy" },
            { tag: "empty source", source: "", length: 4, date: new Date(2024, 0, 5), id: "" }
        ]
    }

    function test_daily_identifier(data) {
        compare(MathHelper.generateDailyUniqueId(data.source, data.length, data.date), data.id)
    }

    function test_daily_identifier_today() {
        const today = MathHelper.generateDailyUniqueId("abcdef", 0)
        compare(today.length, 10)
        compare(MathHelper.generateDailyUniqueId("abcdef", 0), today)
        compare(today, MathHelper.generateDailyUniqueId("abcdef", 0, new Date()))
    }

    function test_random_values() {
        const seen = {}
        for (let i = 0; i < 2000; ++i) {
            const n = MathHelper.getRndInteger(1, 8)
            verify(n >= 1 && n < 8 && n === Math.floor(n), "out of range: " + n)
            seen[n] = true
            verify(/^#[0-9A-F]{6}$/.test(MathHelper.getRandomColor()))
        }
        compare(Object.keys(seen).length, 7, "every value from 1 to 7 comes up")
        const id = MathHelper.generatePseudoRandomId()
        verify(/^[0-9A-Z]{10}$/.test(id), id)
        verify(MathHelper.generatePseudoRandomId() !== id || MathHelper.generatePseudoRandomId() !== id)
    }

    FontScaleModelInterface { id: interfaceScales }
    FontScaleModelChat { id: chatScales }
    NotificationLevelModel { id: notificationLevels }
    UILanguageModel { id: languages }

    function test_option_models_data() {
        return [
            { tag: "interface font scale", model: interfaceScales, role: "value", nameOf: "getName",
              values: [1, 1.2, 1.35, 1.5], names: ["Default", "120%", "135%", "150%"] },
            { tag: "chat font scale", model: chatScales, role: "value", nameOf: "getName",
              values: [-1, 1.2, 1.5, 2], names: ["Automatic", "120%", "150%", "200%"] },
            { tag: "notification levels", model: notificationLevels, role: "style", nameOf: "name",
              values: [NotificationLevelModel.Off, NotificationLevelModel.Discreet, NotificationLevelModel.Normal],
              names: ["Off", "Discreet", "Normal"] },
            { tag: "languages", model: languages, role: "code", nameOf: "name",
              values: ["en", "de"], names: ["English", "Deutsch"] }
        ]
    }

    function test_option_models(data) {
        compare(data.model.count, data.values.length)
        for (let i = 0; i < data.model.count; ++i) {
            const entry = data.model.get(i)
            const value = typeof entry[data.role] === "function" ? entry[data.role]() : entry[data.role]
            compare(value, data.values[i], "value of entry " + i)
            compare(entry[data.nameOf](), data.names[i], "name of entry " + i)
        }
    }

    function test_enumerations() {
        compare([NotificationLevelModel.Off, NotificationLevelModel.Discreet, NotificationLevelModel.Normal], [0, 1, 2])
        compare([StageLayout.GalleryView, StageLayout.SpeakerView, StageLayout.WaitingRoom], [0, 1, 2])
    }

    Component {
        id: fontInitializer
        FontInitializer {}
    }

    function test_font_initializer() {
        const item = createTemporaryObject(fontInitializer, testCase)
        verify(item)
        verify(!item.visible)
        compare(item.text, "a")
        verify(item.implicitWidth > 0, "the glyph is laid out")
    }
}
