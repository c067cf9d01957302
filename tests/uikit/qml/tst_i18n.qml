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

    function test_language_change_reevaluates_the_binding() {
        const before = caller.evaluations.count
        App.languageChanged()
        compare(caller.evaluations.count, before + 1)
        compare(caller.text, "tr_close")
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
