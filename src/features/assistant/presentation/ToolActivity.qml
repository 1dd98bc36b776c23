import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One call of a tool: its status, label and arguments, what it gave; a tap on a finished call
// opens the whole call and result.
Item {
    id: activity
    required property string text
    required property string argsSummary
    required property string summary
    required property string detail
    required property string status
    required property real elapsedMs
    required property string duration
    property bool expanded: false
    readonly property bool running: status === "running"
    readonly property color dotColor: status === "done" ? "#2E9E5B"
        : status === "failed" ? AppTheme.error : AppTheme.onSurfaceVariant

    implicitHeight: column.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: text + " " + summaryText.text
    activeFocusOnTab: !running
    Keys.onReturnPressed: if (!running) expanded = !expanded
    Keys.onEnterPressed: if (!running) expanded = !expanded
    Keys.onSpacePressed: if (!running) expanded = !expanded

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: hover.hovered && !activity.running ? Qt.alpha(AppTheme.onSurface, 0.04) : "transparent"
        border.width: activity.activeFocus ? 2 : 0
        border.color: AppTheme.primary
    }
    HoverHandler { id: hover; cursorShape: activity.running ? Qt.ArrowCursor : Qt.PointingHandCursor }
    TapHandler { onTapped: if (!activity.running) activity.expanded = !activity.expanded }

    ColumnLayout {
        id: column
        x: 8
        y: 6
        width: parent.width - 16
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                id: dot
                objectName: "toolDot"
                Layout.alignment: Qt.AlignTop
                text: "●"
                color: activity.dotColor
                font.pixelSize: 12
                topPadding: 2
                ChatBlink { target: dot; running: activity.running }
            }
            Label {
                objectName: "toolCall"
                Layout.fillWidth: true
                textFormat: Text.StyledText
                text: "<b>" + activity.text.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b> <tt>("
                      + activity.argsSummary.replace(/&/g, "&amp;").replace(/</g, "&lt;") + ")</tt>"
                wrapMode: Text.WrapAnywhere
                maximumLineCount: activity.expanded ? 100000 : 4
                elide: Text.ElideRight
                color: AppTheme.onSurface
                font.pixelSize: 14
            }
        }
        Label {
            id: summaryText
            objectName: "toolSummary"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            visible: text.length > 0
            text: activity.status === "denied" ? activity.summary
                : activity.running ? "…"
                : activity.summary + (activity.elapsedMs > 999 ? "  ·  " + activity.duration : "")
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: activity.status === "failed" ? AppTheme.error : AppTheme.onSurfaceVariant
            font.pixelSize: 13
        }
        Rectangle {
            visible: activity.expanded
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.topMargin: 4
            implicitHeight: detailText.implicitHeight + 16
            radius: 8
            color: AppTheme.surfaceContainerHighest
            TextEdit {
                id: detailText
                objectName: "toolDetail"
                x: 8
                y: 8
                width: parent.width - 16
                text: activity.expanded ? activity.detail : ""
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 12
                color: AppTheme.onSurface
                selectionColor: Qt.alpha(AppTheme.primary, 0.35)
            }
        }
    }
}
