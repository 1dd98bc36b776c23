import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Our own share sheet, where the system has none: what is to be shared, and the ways to hand it
// to another application. Closes with "success" once an action was taken; Escape closes it
// with nothing.
AppDialog {
    id: dialog
    objectName: "shareDialog"
    // {path, name, mimeType} each.
    property var files: []
    property string text
    readonly property var paths: files.map(file => file.path)

    iconGlyph: "share"

    function _failed(message) {
        Ui.clearSnacks()
        Ui.showSnack(message)
    }

    onOpened: copyButton.forceActiveFocus()

    Repeater {
        model: dialog.files
        delegate: RowLayout {
            required property var modelData
            objectName: "shareFile"
            spacing: 12
            Layout.fillWidth: true
            AppIcon {
                glyph: modelData.mimeType.startsWith("video/") ? "videocam" : "image"
                color: AppTheme.onSurfaceVariant
            }
            Label {
                text: modelData.name
                elide: Text.ElideMiddle
                color: AppTheme.onSurface
                font.pixelSize: 14
                Layout.fillWidth: true
            }
        }
    }
    Label {
        objectName: "shareText"
        visible: dialog.text.trim().length > 0
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 12
        elide: Text.ElideRight
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 14
        padding: 12
        Layout.fillWidth: true
        background: Rectangle {
            radius: 12
            color: AppTheme.surfaceContainer
        }
    }

    actions: [
        AppButton {
            objectName: "shareClose"
            kind: "text"
            text: App.strings.closeAction
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "shareOpenFolder"
            kind: "outlined"
            visible: dialog.files.length > 0
            text: App.strings.shareOpenFolder
            onClicked: {
                if (ShareCenter.openContainingFolders(dialog.paths)) dialog.done("success")
                else dialog._failed(App.strings.genericError)
            }
        },
        AppButton {
            objectName: "shareOpenDefault"
            kind: "outlined"
            visible: dialog.files.length > 0
            text: App.strings.shareOpenWithDefault
            onClicked: {
                if (ShareCenter.openWithDefaultApplication(dialog.paths)) dialog.done("success")
                else dialog._failed(App.strings.genericError)
            }
        },
        AppButton {
            id: copyButton
            objectName: "shareCopy"
            kind: "filled"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
            text: App.strings.shareCopyAll
            onClicked: ShareCenter.copyToClipboard(dialog.text, dialog.paths, ok => {
                if (ok) dialog.done("success")
                else dialog._failed(App.strings.copyFailed)
            })
        }
    ]
}
