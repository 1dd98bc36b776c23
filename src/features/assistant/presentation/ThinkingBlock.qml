import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The model's reasoning: its last lines while it thinks, then a header that opens the whole of it.
Column {
    id: block
    required property string text
    required property bool streaming
    required property string duration
    property bool expanded: false
    readonly property bool expandable: !streaming && text.length > 0

    readonly property string headerText: streaming ? App.strings.thinking + "…"
        : duration ? App.strings.thinking + " · " + duration : App.strings.thinking
    // The last six lines of the reasoning, "…" first when there were more.
    readonly property string tail: {
        if (!streaming) return ""
        const lines = text.split("\n")
        return lines.length > 6 ? "…\n" + lines.slice(lines.length - 6).join("\n") : text
    }

    spacing: 6

    Rectangle {
        id: header
        objectName: "thinkingHeader"
        width: headerRow.implicitWidth + 16
        height: 30
        radius: 8
        color: headerHover.hovered && block.expandable ? Qt.alpha(AppTheme.onSurface, 0.06) : "transparent"
        border.width: activeFocus ? 2 : 0
        border.color: AppTheme.primary
        activeFocusOnTab: block.expandable
        Accessible.role: Accessible.Button
        Accessible.name: block.headerText
        Keys.onReturnPressed: if (block.expandable) block.expanded = !block.expanded
        Keys.onEnterPressed: if (block.expandable) block.expanded = !block.expanded
        Keys.onSpacePressed: if (block.expandable) block.expanded = !block.expanded
        HoverHandler { id: headerHover; cursorShape: block.expandable ? Qt.PointingHandCursor : Qt.ArrowCursor }
        TapHandler { onTapped: if (block.expandable) block.expanded = !block.expanded }
        RowLayout {
            id: headerRow
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            spacing: 6
            Label {
                id: star
                visible: block.streaming
                text: "✻"
                color: AppTheme.primary
                ChatBlink { target: star; running: star.visible }
            }
            Label {
                objectName: "thinkingLabel"
                text: block.headerText
                color: AppTheme.onSurfaceVariant
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            AppIcon {
                visible: block.expandable
                glyph: "expand_more"
                size: 18
                color: AppTheme.onSurfaceVariant
                rotation: block.expanded ? 180 : 0
            }
        }
    }
    // The reasoning as it comes, side-barred and in italics.
    Row {
        visible: block.streaming && block.text.length > 0
        spacing: 10
        Rectangle { width: 3; height: liveText.implicitHeight; radius: 2; color: AppTheme.outlineVariant }
        Label {
            id: liveText
            objectName: "thinkingTail"
            width: block.width - 13
            text: block.tail
            wrapMode: Text.Wrap
            font.italic: true
            font.pixelSize: 13
            color: AppTheme.onSurfaceVariant
            textFormat: Text.PlainText
        }
    }
    Row {
        visible: block.expanded && block.expandable
        spacing: 10
        Rectangle { width: 3; height: fullText.implicitHeight; radius: 2; color: AppTheme.outlineVariant }
        TextEdit {
            id: fullText
            objectName: "thinkingFull"
            width: block.width - 13
            text: block.expanded ? block.text : ""
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            font.italic: true
            font.pixelSize: 13
            color: AppTheme.onSurfaceVariant
            selectionColor: Qt.alpha(AppTheme.primary, 0.35)
            textFormat: TextEdit.PlainText
        }
    }
}
