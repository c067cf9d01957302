import QtQuick
import QtTest
import Korvanta.UIKit

// Two-line list items in a column, with descriptions that wrap, their width bound to the column's
// or left to the item's default: the column may be resized without a binding loop, and the items
// still span it, grow with their wrapped text and stack without overlap.
TestCase {
    id: testCase
    name: "ListItemWidths"
    when: windowShown
    visible: true
    width: 700
    height: 900

    readonly property string longDescription: "A description long enough to wrap onto several lines once the"
                                              + " column gets narrow, so the height of the row follows its width"

    Component {
        id: listItemColumnPage

        Item {
            readonly property Item layout: column.columnItem
            property alias columnWidth: column.width

            ListItemColumn {
                id: column

                width: 500

                // A delegate leaves its width alone: the item spans its parent by default, while
                // `column` in here would name the item's own text column.
                Repeater {
                    model: 7

                    ListItemAccordionCheckBox {
                        text: "Choice " + index
                        description: index === 5 ? "" : testCase.longDescription
                        secondaryText.wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    Component {
        id: listItemColumnDirectPage

        Item {
            readonly property Item layout: column.columnItem
            property alias columnWidth: column.width

            ListItemColumn {
                id: column

                width: 500

                ListItemAccordionCheckBox { width: column.width; text: "Choice 0"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 1"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 2"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 3"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 4"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 5"; description: "" }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 6"; description: testCase.longDescription }
            }
        }
    }

    Component {
        id: plainColumnPage

        Item {
            readonly property Item layout: column
            property alias columnWidth: column.width

            Column {
                id: column

                width: 500
                spacing: 1

                ListItemAccordionCheckBox { width: column.width; text: "Choice 0"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 1"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 2"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 3"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 4"; description: testCase.longDescription }
                ListItemAccordionCheckBox { width: column.width; text: "Choice 5"; description: "" }
                ListItemTwoLine { width: column.width; text: "Choice 6"; description: testCase.longDescription }
            }
        }
    }

    function rows(layout) {
        const result = []
        for (let i = 0; i < layout.children.length; ++i) {
            const child = layout.children[i]
            if (child.visible && child.secondaryText !== undefined)
                result.push(child)
        }
        return result
    }

    function checkLayout(page, what) {
        waitForItemPolished(page.layout)
        const items = rows(page.layout)
        compare(items.length, 7, what + ": rows")
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            const where = what + ", row " + i
            compare(item.width, page.columnWidth, where + ": spans the column")
            compare(item.column.width, item.content.width, where + ": text column fills the content slot")
            compare(item.secondaryText.width, item.content.width, where + ": description fills the content slot")
            compare(item.height, Math.max(item.preferredHeight, item.column.height + 2 * item.contentVerticalPadding),
                    where + ": height follows the texts")
            verify(item.column.height >= item.primaryText.height
                   + (item.secondaryText.visible ? item.secondaryText.height : 0), where + ": texts fit")
            if (i > 0)
                compare(item.y, items[i - 1].y + items[i - 1].height + page.layout.spacing, where + ": stacked")
        }
        return items
    }

    function test_resize_without_binding_loop_data() {
        return [
            { tag: "list item column, repeated", component: listItemColumnPage },
            { tag: "list item column, direct", component: listItemColumnDirectPage },
            { tag: "plain column", component: plainColumnPage },
        ]
    }

    function test_resize_without_binding_loop(data) {
        failOnWarning(/Binding loop detected/)
        const page = createTemporaryObject(data.component, testCase)
        verify(page)
        const wide = checkLayout(page, "wide")
        const wideHeight = wide[0].height
        const wideLines = wide[0].secondaryText.lineCount

        for (const width of [260, 640, 180, 500, 320]) {
            page.columnWidth = width
            checkLayout(page, "width " + width)
        }

        page.columnWidth = 180
        const narrow = checkLayout(page, "narrow")
        verify(narrow[0].secondaryText.lineCount > wideLines, "more lines when narrow: "
               + narrow[0].secondaryText.lineCount + " against " + wideLines)
        verify(narrow[0].height > wideHeight, "taller when narrow: " + narrow[0].height + " against " + wideHeight)

        page.columnWidth = 500
        const back = checkLayout(page, "back to wide")
        compare(back[0].height, wideHeight, "the same height as before at the same width")
        compare(back[0].secondaryText.lineCount, wideLines)
    }
}
