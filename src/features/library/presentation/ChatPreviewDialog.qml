import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A note as it will look once sent in a messaging application: its media, then its text, each
// in an outgoing bubble on the right, and "Sent" under them.
AppDialog {
    id: dialog
    objectName: "chatPreview"

    property var mediaPaths: []
    property string text: ""
    readonly property bool hasText: text.trim().length > 0
    // The chat's width, which bubbles are measured against.
    readonly property real chatWidth: Math.max(0, width - 48)
    readonly property real mediaSide: Math.min(240, chatWidth - 24)

    function show(paths, text) {
        mediaPaths = Array.from(paths || [])
        dialog.text = text || ""
        open()
    }

    iconGlyph: "visibility"
    title: App.strings.preview
    width: Math.min(460, windowWidth - 2 * sizing.horizontalInset)
    height: Math.min(implicitHeight, 640, windowHeight - 2 * sizing.verticalInset)
    contentSpacing: 0

    titleActions: [
        AppIconButton {
            objectName: "chatPreviewClose"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
            icon.color: AppTheme.onSurfaceVariant
            ToolTip.text: App.strings.cancel
            Accessible.name: App.strings.cancel
            onClicked: dialog.close()
        }
    ]

    Rectangle {
        id: chat
        Layout.fillWidth: true
        implicitHeight: bubbles.implicitHeight + 24
        radius: 16
        color: AppTheme.surfaceContainer

        ColumnLayout {
            id: bubbles
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8

            Repeater {
                model: dialog.mediaPaths
                delegate: EntryThumbnail {
                    required property string modelData
                    readonly property bool video: NoteDisplay.isVideo(modelData)
                    objectName: "chatMedia"
                    Layout.alignment: Qt.AlignRight
                    Layout.preferredWidth: dialog.mediaSide
                    Layout.preferredHeight: video ? dialog.mediaSide * 2 / 3 : dialog.mediaSide
                    radius: 14
                    color: AppTheme.primaryContainer
                    cornerColor: chat.color
                    kind: video ? "video" : "image"
                    path: modelData
                    thumbnail: !video
                    decodeWidth: 500
                    glyph: video ? "videocam" : "image"
                    iconSize: 48
                }
            }
            Rectangle {
                objectName: "chatTextBubble"
                visible: dialog.hasText
                Layout.alignment: Qt.AlignRight
                Layout.preferredWidth: Math.min(message.implicitWidth, dialog.width * 0.78 - 24) + 24
                Layout.preferredHeight: message.implicitHeight + 20
                radius: 14
                color: AppTheme.primaryContainer
                TextEdit {
                    id: message
                    objectName: "chatText"
                    x: 12
                    y: 10
                    width: parent.width - 24
                    text: dialog.hasText ? dialog.text : ""
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: NoteDisplay.font
                    color: AppTheme.onPrimaryContainer
                    selectionColor: AppTheme.primary
                    selectedTextColor: AppTheme.onPrimary
                    onTextChanged: NoteDisplay.spaceLines(textDocument, 1.35)
                    Component.onCompleted: NoteDisplay.spaceLines(textDocument, 1.35)
                }
            }
            RowLayout {
                objectName: "chatSent"
                Layout.alignment: Qt.AlignRight
                spacing: 4
                Label {
                    text: App.strings.sent
                    font.pixelSize: 12
                    color: AppTheme.onSurfaceVariant
                }
                AppIcon {
                    glyph: "done_all"
                    size: 16
                    color: AppTheme.primary
                }
            }
        }
    }
}
