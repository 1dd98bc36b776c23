import QtQuick

// Lays its visible children in lines that wrap, keeping their order, each line aligned to the
// start or the end. Flow cannot do end alignment or separate line spacing.
Item {
    id: row
    property real spacing: 8
    property real runSpacing: 4
    property bool alignEnd: false

    implicitWidth: _naturalWidth
    implicitHeight: _height

    property real _naturalWidth: 0
    property real _height: 0

    function relayout() {
        const kids = []
        let natural = 0
        for (let i = 0; i < children.length; ++i) {
            const k = children[i]
            // Also skips Repeaters and other zero-sized helpers.
            if (!k.visible || (k.implicitWidth <= 0 && k.implicitHeight <= 0)) continue
            natural += (kids.length ? spacing : 0) + k.implicitWidth
            kids.push(k)
        }
        _naturalWidth = natural
        const avail = width > 0 ? width : natural
        const lines = []
        let line = [], lineWidth = 0
        for (const k of kids) {
            const w = Math.min(k.implicitWidth, avail)
            if (line.length && lineWidth + spacing + w > avail) {
                lines.push({ items: line, width: lineWidth })
                line = []
                lineWidth = 0
            }
            lineWidth += (line.length ? spacing : 0) + w
            line.push(k)
        }
        if (line.length) lines.push({ items: line, width: lineWidth })
        let y = 0
        for (const l of lines) {
            let lineHeight = 0
            for (const k of l.items) lineHeight = Math.max(lineHeight, k.implicitHeight)
            let x = alignEnd ? avail - l.width : 0
            for (const k of l.items) {
                k.width = Math.min(k.implicitWidth, avail)
                k.height = k.implicitHeight
                k.x = x
                k.y = y + (lineHeight - k.implicitHeight) / 2
                x += k.width + spacing
            }
            y += lineHeight + runSpacing
        }
        _height = lines.length ? y - runSpacing : 0
    }

    property var _watched: []
    function _watch() {
        for (let i = 0; i < children.length; ++i) {
            const k = children[i]
            if (_watched.indexOf(k) >= 0) continue
            _watched.push(k)
            k.implicitWidthChanged.connect(row._schedule)
            k.implicitHeightChanged.connect(row._schedule)
            k.visibleChanged.connect(row._schedule)
        }
        _schedule()
    }
    function _schedule() { batch.restart() }

    // Coalesces the size changes of one frame into one layout pass.
    Timer { id: batch; interval: 0; onTriggered: row.relayout() }

    onChildrenChanged: _watch()
    onWidthChanged: relayout()
    onSpacingChanged: relayout()
    onRunSpacingChanged: relayout()
    onAlignEndChanged: relayout()
    Component.onCompleted: _watch()
    // Children outliving this item must not call back into it.
    Component.onDestruction: {
        for (const k of _watched) {
            if (!k) continue
            k.implicitWidthChanged.disconnect(row._schedule)
            k.implicitHeightChanged.disconnect(row._schedule)
            k.visibleChanged.disconnect(row._schedule)
        }
        _watched = []
    }
}
