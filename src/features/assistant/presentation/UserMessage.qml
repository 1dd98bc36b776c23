import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// What the user sent: the attached files, then the text in a bubble, on the right.
Item {
    id: message
    required property string text
    required property var attachments
    property real maxWidth: width

    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.right: parent.right
        width: Math.min(message.width * 0.85, 640)
        spacing: 6

        Flow {
            width: parent.width
            visible: message.attachments.length > 0
            layoutDirection: Qt.RightToLeft
            spacing: 6
            Repeater {
                model: ChatAttachments {
                    Component.onCompleted: add(message.attachments)
                }
                AttachmentTile {}
            }
        }
        Rectangle {
            objectName: "userBubble"
            visible: message.text.length > 0
            anchors.right: parent.right
            width: Math.min(parent.width, bubbleText.implicitWidth + 28)
            height: bubbleText.implicitHeight + 20
            radius: 18
            color: AppTheme.primaryContainer
            TextEdit {
                id: bubbleText
                x: 14
                y: 10
                width: parent.width - 28
                text: message.text
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                color: AppTheme.onPrimaryContainer
                selectionColor: Qt.alpha(AppTheme.primary, 0.35)
                font.pixelSize: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: message.text
            }
        }
    }
}
