import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Tolvane

// Floating snack bar at the bottom of the frame; one message at a time, newest wins.
Item {
    id: host
    property string text
    property string actionLabel
    property var action: null
    property bool persistent: false
    readonly property bool shown: bar.opacity > 0

    function show(text, actionLabel, action, persistent) {
        host.text = text
        host.actionLabel = actionLabel
        host.action = action
        host.persistent = persistent
        bar.visible = true
        bar.opacity = 1
        if (persistent) hideTimer.stop(); else hideTimer.restart()
    }
    function dismiss() {
        hideTimer.stop()
        bar.opacity = 0
    }

    Connections {
        target: Ui
        function onSnackRequested(text, actionLabel, action, persistent) { host.show(text, actionLabel, action, persistent) }
        function onSnacksCleared() { host.dismiss() }
    }

    Timer { id: hideTimer; interval: 4000; onTriggered: host.dismiss() }

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: false
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
        onOpacityChanged: if (opacity === 0) visible = false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 24, 560)
        height: Math.max(48, row.implicitHeight + 16)
        radius: 8
        color: AppTheme.inverseSurface

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: host.text
                color: AppTheme.onInverseSurface
                wrapMode: Text.Wrap
            }
            Button {
                visible: host.actionLabel.length > 0
                text: host.actionLabel
                flat: true
                Material.foreground: AppTheme.dark ? AppTheme.primary : "#B0C6FF"
                onClicked: {
                    const act = host.action
                    host.dismiss()
                    if (act) act()
                }
            }
            AppIconButton {
                visible: host.persistent
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
                icon.color: AppTheme.onInverseSurface
                tip: App.strings.closeAction
                onClicked: host.dismiss()
            }
        }
    }
}
