import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// Asks which kind to share when images and videos are mixed. Closes with "images" or
// "videos"; Cancel, Escape or a tap outside close it with nothing.
Drawer {
    id: sheet
    objectName: "shareMixedSheet"
    property var result: undefined
    property bool _finished: false
    signal finished(var result)

    function done(value) {
        result = value
        close()
    }
    function _finish() {
        if (_finished) return
        _finished = true
        finished(result)
    }

    parent: Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: column.implicitHeight + 32
    dragMargin: 0
    modal: true
    focus: true
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.background: AppTheme.surfaceContainer
    Material.foreground: AppTheme.onSurface
    Material.accent: AppTheme.primary

    // A dark scrim in both brightnesses; the style's dark-theme dim is a light veil.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }

    onOpened: imagesButton.forceActiveFocus()
    onClosed: _finish()
    Component.onDestruction: _finish()

    ColumnLayout {
        id: column
        width: Math.min(sheet.width - 48, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        spacing: 8
        // Enter presses the focused choice, as Space does.
        Keys.onReturnPressed: column.pressFocused()
        Keys.onEnterPressed: column.pressFocused()
        function pressFocused() {
            const item = sheet.contentItem.Window.activeFocusItem
            if (item && item.clicked) item.clicked()
        }

        Label {
            objectName: "shareMixedExplanation"
            text: App.strings.shareMixedExplanation
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
            font.pixelSize: 16
            Layout.fillWidth: true
            Layout.bottomMargin: 8
        }
        AppButton {
            id: imagesButton
            objectName: "shareOnlyImages"
            kind: "filled"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/image.svg"
            text: App.strings.shareOnlyImages
            Layout.fillWidth: true
            KeyNavigation.down: videosButton
            onClicked: sheet.done("images")
        }
        AppButton {
            id: videosButton
            objectName: "shareOnlyVideos"
            kind: "tonal"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/videocam.svg"
            text: App.strings.shareOnlyVideos
            Layout.fillWidth: true
            KeyNavigation.down: cancelButton
            onClicked: sheet.done("videos")
        }
        AppButton {
            id: cancelButton
            objectName: "shareMixedCancel"
            kind: "text"
            text: App.strings.cancel
            Layout.alignment: Qt.AlignHCenter
            onClicked: sheet.close()
        }
    }
}
