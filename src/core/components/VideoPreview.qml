import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Tolvane

// A video file fitted on black, with play/pause, a seek bar, the times and mute. The player opens
// the file when the item is built and lets it go with the item; it pauses while not `active`.
Rectangle {
    id: root
    property string path
    // False while the page is off screen: playback pauses.
    property bool active: true
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    readonly property bool failed: player.error !== MediaPlayer.NoError
    readonly property alias player: player

    color: "black"
    activeFocusOnTab: true
    Accessible.role: Accessible.Animation
    Accessible.name: path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1)

    function togglePlay() {
        if (root.playing) player.pause()
        else player.play()
    }
    function seekBy(ms) {
        player.position = Math.max(0, Math.min(player.duration, player.position + ms))
    }
    function timeText(ms) {
        const total = Math.max(0, Math.floor(ms / 1000))
        const h = Math.floor(total / 3600)
        const m = Math.floor(total % 3600 / 60)
        const s = total % 60
        const two = n => (n < 10 ? "0" : "") + n
        return (h > 0 ? h + ":" + two(m) : m) + ":" + two(s)
    }

    onActiveChanged: if (!active) player.pause()
    Keys.onSpacePressed: togglePlay()
    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier) return
        if (event.key === Qt.Key_M) { audio.muted = !audio.muted; event.accepted = true }
        else if (event.key === Qt.Key_J) { seekBy(-5000); event.accepted = true }
        else if (event.key === Qt.Key_L) { seekBy(5000); event.accepted = true }
    }

    MediaPlayer {
        id: player
        source: root.path ? App.fileUrl(root.path) : ""
        audioOutput: AudioOutput { id: audio }
        videoOutput: output
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
    TapHandler {
        onTapped: root.togglePlay()
    }

    Column {
        anchors.centerIn: parent
        visible: root.failed
        spacing: 12
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "videocam"
            size: 64
            color: "white"
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: App.strings.genericError
            color: "white"
        }
    }
    // The big play button while paused.
    RoundButton {
        anchors.centerIn: parent
        visible: !root.playing && !root.failed
        width: 72
        height: 72
        focusPolicy: Qt.NoFocus
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/play_arrow.svg"
        icon.color: "white"
        icon.width: 40
        icon.height: 40
        Material.background: Qt.rgba(0, 0, 0, 0.55)
        Accessible.name: App.strings.play
        onClicked: root.togglePlay()
    }

    // The controls: shown while paused, hovered or focused, as the platform players do.
    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 52
        color: Qt.rgba(0, 0, 0, 0.55)
        visible: !root.failed
        opacity: !root.playing || hover.hovered || root.activeFocus || seek.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 12
            spacing: 4
            AppIconButton {
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + (root.playing ? "pause" : "play_arrow") + ".svg"
                icon.color: "white"
                ToolTip.text: root.playing ? App.strings.pause : App.strings.play
                Accessible.name: ToolTip.text
                onClicked: root.togglePlay()
            }
            Label {
                text: root.timeText(player.position)
                color: "white"
            }
            Slider {
                id: seek
                Layout.fillWidth: true
                focusPolicy: Qt.NoFocus
                from: 0
                to: Math.max(1, player.duration)
                enabled: player.seekable
                // The handle follows playback except while it is dragged.
                Binding on value { value: player.position; when: !seek.pressed }
                onMoved: player.position = value
                Material.accent: "white"
            }
            Label {
                text: root.timeText(player.duration)
                color: "white"
            }
            AppIconButton {
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + (audio.muted ? "volume_off" : "volume_up") + ".svg"
                icon.color: "white"
                ToolTip.text: audio.muted ? App.strings.unmute : App.strings.mute
                Accessible.name: ToolTip.text
                onClicked: audio.muted = !audio.muted
            }
        }
    }
    HoverHandler { id: hover }
}
