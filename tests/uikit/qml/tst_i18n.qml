import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.UIKit

// The translation helper's arguments as the translator sees them, and the re-export of Object.
TestCase {
    id: testCase
    name: "I18n"

    function test_counts_data() {
        return [
            { tag: "no count", text: I18n.dTr("t", "%n items"), expected: "%n items" },
            { tag: "count 0 is no count", text: I18n.dTr("t", "%n items", "", 0), expected: "%n items" },
            { tag: "count 1", text: I18n.dTr("t", "%n items", "", 1), expected: "1 items" },
            { tag: "count 3", text: I18n.dTr("t", "%n items", "", 3), expected: "3 items" },
            { tag: "absent disambiguation", text: I18n.dTr("t", "%n items", undefined, 3), expected: "3 items" },
            { tag: "null disambiguation", text: I18n.dTr("t", "%n items", null, 3), expected: "3 items" },
            { tag: "untranslated key", text: I18n.dTr("control", "tr_unknown_key"), expected: "tr_unknown_key" },
        ]
    }

    function test_counts(data) {
        compare(data.text, data.expected)
    }

    QtObject {
        id: caller
        // Counted outside the property system, so counting is no dependency of the binding.
        readonly property var evaluations: ({ count: 0 })
        property string text: {
            evaluations.count += 1
            return I18n.dTr("control", "tr_close")
        }
    }

    // The core setting "Language" of the application object.
    function languageSetting() {
        const settings = App.coreSettings.data
        for (let i = 0; i < settings.length; ++i) {
            if (settings[i].key === "Language")
                return settings[i]
        }
        return null
    }

    function cleanupTestCase() {
        const language = languageSetting()
        if (language)
            language.value = "en"
    }

    // Each row switches the setting; the caller's binding is evaluated anew although none of its
    // properties changed.
    function test_language_setting_data() {
        return [
            { tag: "English", language: "en", expected: "Close" },
            { tag: "German", language: "de", expected: "Schlie\u00dfen" },
            { tag: "back to English", language: "en", expected: "Close" },
            { tag: "no catalogue falls back to English", language: "xx", expected: "Close" },
        ]
    }

    function test_language_setting(data) {
        const language = languageSetting()
        verify(language, "the core settings have no \"Language\" entry")
        // A row starts from the other language, so that every row is a change.
        language.value = data.language === "de" ? "en" : "de"
        const before = caller.evaluations.count
        language.value = data.language
        verify(caller.evaluations.count > before)
        compare(caller.text, data.expected)
    }

    function test_language_change_reevaluates_the_binding() {
        const before = caller.evaluations.count
        App.languageChanged()
        compare(caller.evaluations.count, before + 1)
        compare(caller.text, I18n.dTr("control", "tr_close"))
    }

    Component {
        id: holder
        Object {
            property QtObject first: QtObject { objectName: "first" }
            QtObject { objectName: "child" }
        }
    }

    function test_object_holds_children() {
        const object = createTemporaryObject(holder, testCase)
        verify(object)
        compare(object.__data.length, 1)
        compare(object.__data[0].objectName, "child")
    }
}
