import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One picture over the whole window, zoomable, with its file name and a copy button. Copying
// closes the viewer first, then runs the caller's copy action. On narrow windows the picture
// zooms by pinching or with the wheel; a double tap has nothing to switch here.
Popup {
    id: viewer
    objectName: "imageViewer"

    property string path: ""
    property var _onCopy: null
    readonly property string fileName: path.split(/[\\/]/).pop()
    readonly property Item _overlay: Overlay.overlay

    function show(path, onCopy) {
        viewer.path = path
        _onCopy = onCopy || null
        open()
    }
    function copy() {
        const action = _onCopy
        close()
        if (action) action()
    }

    parent: _overlay
    x: 0
    y: 0
    width: _overlay ? _overlay.width : 0
    height: _overlay ? _overlay.height : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.primary
    Material.foreground: AppTheme.onSurface
    Material.background: AppTheme.surface

    background: Rectangle { color: AppTheme.surface }

    onClosed: {
        _onCopy = null
        picture.resetZoom()
        path = ""
    }

    contentItem: ColumnLayout {
        spacing: 0
        focus: true
        // Zoom from the keyboard too: Ctrl with +, - or 0.
        Keys.onPressed: event => {
            if (!(event.modifiers & Qt.ControlModifier)) return
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) picture.zoomIn()
            else if (event.key === Qt.Key_Minus) picture.zoomOut()
            else if (event.key === Qt.Key_0) picture.resetZoom()
            else return
            event.accepted = true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 4
            spacing: 4
            AppIconButton {
                objectName: "imageViewerClose"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
                icon.color: AppTheme.onSurface
                ToolTip.text: App.strings.closeAction
                Accessible.name: App.strings.closeAction
                onClicked: viewer.close()
            }
            Label {
                objectName: "imageViewerTitle"
                Layout.fillWidth: true
                text: viewer.fileName
                elide: Text.ElideMiddle
                font.pixelSize: 20
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
            }
            AppIconButton {
                objectName: "imageViewerCopy"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
                icon.color: AppTheme.onSurface
                ToolTip.text: App.strings.imageViewerCopy
                Accessible.name: App.strings.imageViewerCopy
                onClicked: viewer.copy()
            }
        }

        ZoomableImage {
            id: picture
            objectName: "imageViewerImage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            path: viewer.path
            narrow: viewer.width < 700
        }
    }
}
