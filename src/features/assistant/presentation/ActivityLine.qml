import QtQuick
import QtQuick.Controls
import Tolvane

// The model is being waited for: a cycling glyph, what is being prepared, and the seconds
// once the wait gets long.
Row {
    id: line
    property string label
    readonly property var frames: ["·", "✢", "✳", "✶", "✻", "✽", "✻", "✶", "✳", "✢"]
    property int frame: 0
    property int seconds: 0
    property double shownAt: Date.now()

    objectName: "activityLine"
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: status.text

    Timer {
        interval: 120
        running: line.visible
        repeat: true
        onTriggered: {
            line.frame = (line.frame + 1) % line.frames.length
            line.seconds = Math.floor((Date.now() - line.shownAt) / 1000)
        }
    }
    Label {
        width: 16
        horizontalAlignment: Text.AlignHCenter
        text: line.frames[line.frame]
        color: AppTheme.primary
        font.pixelSize: 16
    }
    Label {
        id: status
        objectName: "activityLabel"
        text: (line.label || App.strings.assistantWorking)
              + (line.seconds >= 2 ? " (" + line.seconds + "s)" : "")
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 14
    }
}
