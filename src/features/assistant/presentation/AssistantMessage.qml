import QtQuick
import QtQuick.Controls
import Tolvane

// An answer of the assistant across the full width; a long press, or Ctrl+C once Tab has reached
// it, copies its raw text. The Menu key (or Shift+F10) offers the copy and every link and chip of
// the answer, which the keyboard cannot reach inside the text.
Item {
    id: message
    objectName: "assistantMessage"
    required property string text
    required property bool streaming

    implicitHeight: body.implicitHeight
    Accessible.role: Accessible.Paragraph
    Accessible.name: text
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.matches(StandardKey.Copy)) {
            message.copyRaw()
            event.accepted = true
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            message.openActions()
            event.accepted = true
        }
    }

    function openActions() {
        actions.targets = body.blocks.links()
        actions.popup(message, 0, Math.min(message.height, 24))
    }

    function copyRaw() {
        ShareCenter.copyToClipboard(message.text, [], ok => {
            Ui.clearSnacks()
            Ui.showSnack(ok ? App.strings.copiedToClipboard : App.strings.copyFailed)
        })
    }

    RichMessage {
        id: body
        objectName: "answerBody"
        width: parent.width
        text: message.text
        streaming: message.streaming
        onLongPressed: message.copyRaw()
    }
    FocusRing { shown: message.activeFocus; radius: 6 }

    ThemedMenu {
        id: actions
        objectName: "answerActions"
        property var targets: []
        MenuItem {
            objectName: "answerCopy"
            text: App.strings.copy
            onTriggered: message.copyRaw()
        }
        Instantiator {
            model: actions.targets
            delegate: MenuItem {
                required property var modelData
                objectName: "answerLink"
                text: App.strings.open + " " + modelData.label
                onTriggered: body.activate(modelData.href)
            }
            onObjectAdded: (index, item) => actions.insertItem(index + 1, item)
            onObjectRemoved: (index, item) => actions.removeItem(item)
        }
    }
}
