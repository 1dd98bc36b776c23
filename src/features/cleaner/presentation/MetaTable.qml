import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A titled key/value table of metadata rows ({key, value} maps), scrollable past 220 px.
ColumnLayout {
    id: root
    property string title
    property var rows: []
    property bool valuesHidden: false
    property color textColor: AppTheme.onSurface

    readonly property int rowCount: rows ? rows.length : 0

    spacing: 6

    Text {
        objectName: "metaTableTitle"
        Layout.fillWidth: true
        text: root.title + " (" + root.rowCount + ")"
        font.bold: true
        font.pixelSize: 14
        color: root.textColor
        wrapMode: Text.Wrap
    }

    Text {
        objectName: "metaTableEmpty"
        visible: root.rowCount === 0
        text: "—"
        font.pixelSize: 13
        color: root.textColor
    }

    ListView {
        id: list
        objectName: "metaTableList"
        visible: root.rowCount > 0
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 220)
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        model: root.rows
        ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        // Key and value share the width 2 : 3.
        delegate: Row {
            id: line
            required property var modelData
            readonly property real keyWidth: (width - spacing) * 2 / 5
            width: ListView.view.width
            spacing: 8
            topPadding: 3
            bottomPadding: 3

            Text {
                objectName: "metaKey"
                width: line.keyWidth
                text: line.modelData.key
                font.pixelSize: 13
                color: root.textColor
                opacity: 0.75
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "metaValue"
                width: line.width - line.keyWidth - line.spacing
                text: root.valuesHidden ? "••••••" : line.modelData.value
                font.pixelSize: 13
                color: root.textColor
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }
}
