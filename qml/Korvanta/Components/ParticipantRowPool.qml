import QtQuick
import Korvanta.Style.Tokens

// Makes the person rows of the participant list and, while it keeps rows, takes back the rows of
// people who left a group: the next group that needs a row gets a made one, so that a person who
// moves to another group costs one row handed over rather than one destroyed and one built. The
// rows of one list share their size and settings, which the pool holds; a row shows the person its
// host (its place in a group's list) gives it.
Item {
    id: pool

    // False: a row given back is destroyed.
    property bool keepRows: true
    property real rowWidth: 0
    property real rowHeight: DesignTokens.sizeHeightListItemXxSmall
    property QtObject clientService: null
    property bool alwaysShowSecondaryControls: false
    property real defaultControlHeight: DesignTokens.sizeHeightButtonMedium
    property var _free: []

    // A row for `host`, which provides `user` and `listShown`: the person's own row when it was
    // given back (they moved to another group), else any free row of the kind asked for, else a
    // new one. A light row (`full` false) stands in for the full row until the row is used; a
    // person's full row is handed over also when a light one is asked for, as it stays.
    function take(host, full) {
        const wantFull = full !== false
        let at = -1
        let any = -1
        for (let i = 0; i < _free.length; ++i) {
            const free = _free[i]
            if (free.user === host.user && (free.fullRow || !wantFull)) {
                at = i
                break
            }
            if (free.fullRow === wantFull)
                any = i
        }
        if (at < 0)
            at = any
        const row = at >= 0 ? _free.splice(at, 1)[0]
                            : (wantFull ? rowComponent : lightRowComponent).createObject(pool)
        row.parent = host
        row.user = host.user
        row.host = host
        return row
    }

    // Drops a light row whose host now shows the full row.
    function drop(row) {
        if (row) {
            row.host = null
            row.visible = false
            row.destroy()
        }
    }

    // A given-back row keeps its person until it is taken again: handing it over then changes only
    // what differs.
    function give(row) {
        if (!row)
            return
        if (!keepRows) {
            row.destroy()
            return
        }
        row.host = null
        row.parent = pool
        _free.push(row)
        trimTimer.restart()
    }

    visible: false

    // Rows not taken again soon (their people left the room) are destroyed: the rows of a move
    // are taken within the rows' load delay.
    Timer {
        id: trimTimer
        interval: 2000
        onTriggered: {
            const free = pool._free
            pool._free = []
            for (const row of free)
                row.destroy()
        }
    }

    Component {
        id: rowComponent

        ListItemRoomUser {
            property Item host: null
            readonly property bool fullRow: true

            // A parked row is nobody's row.
            objectName: host ? "listItemRoomUser" : ""
            width: pool.rowWidth
            preferredHeight: pool.rowHeight
            clientService: pool.clientService
            alwaysShowSecondaryControls: pool.alwaysShowSecondaryControls
            defaultControlHeight: pool.defaultControlHeight
            // The own row takes the focus when it appears and whenever its list is shown again,
            // which scrolls the sidebar to it.
            function focusIfSelf() {
                if (isSelfUser && host && host.listShown)
                    forceActiveFocus()
            }
            onHostChanged: focusIfSelf()
            onIsSelfUserChanged: focusIfSelf()
        }
    }

    ListItemRoomUserPreview.Fonts {
        id: lightRowFonts
    }

    Component {
        id: lightRowComponent

        ListItemRoomUserPreview {
            readonly property bool fullRow: false

            fonts: lightRowFonts
            width: pool.rowWidth
            preferredHeight: pool.rowHeight
        }
    }
}
