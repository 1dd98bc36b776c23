import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Title and one single-line field, focused at once; the confirm button or Enter closes it
// with the text exactly as typed.
AppDialog {
    id: dialog
    property string cancelLabel
    property string confirmLabel
    property string fieldLabel
    property string initialValue
    property string hint
    property alias field: input

    AppTextField {
        id: input
        objectName: "promptField"
        label: dialog.fieldLabel
        hint: dialog.hint
        text: dialog.initialValue
        autofocus: true
        focus: true
        Layout.fillWidth: true
        onSubmitted: (text) => dialog.done(text)
    }

    actions: [
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: dialog.cancelLabel
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "confirmButton"
            kind: "filled"
            text: dialog.confirmLabel
            onClicked: dialog.done(input.text)
        }
    ]
}
