import QtQuick
import QtQuick.Controls
import Tolvane

// An answer of the assistant across the full width; a long press, or Ctrl+C once Tab has reached
// it, copies its raw text.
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
        }
    }

    function copyRaw() {
        ShareCenter.copyToClipboard(message.text, [], ok => {
            Ui.clearSnacks()
            Ui.showSnack(ok ? App.strings.copiedToClipboard : App.strings.copyFailed)
        })
    }

    RichMessage {
        id: body
        width: parent.width
        text: message.text
        streaming: message.streaming
        onLongPressed: message.copyRaw()
    }
    FocusRing { shown: message.activeFocus; radius: 6 }
}
