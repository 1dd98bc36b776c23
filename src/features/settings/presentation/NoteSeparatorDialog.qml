import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Edits the global note separator. Closes with {clear: true} for the built-in blank line,
// {text} to store a separator, undefined when dismissed.
AppDialog {
    id: dialog
    property string initialValue
    property alias field: input

    title: App.strings.noteSeparator

    AppTextField {
        id: input
        objectName: "separatorField"
        label: App.strings.customSeparator
        hint: "########"
        text: dialog.initialValue
        autofocus: true
        focus: true
        Layout.fillWidth: true
        onSubmitted: (text) => dialog.done({ text: text })
    }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: -8
        leftPadding: 16
        text: "########   [ ----- ]"
        font.pixelSize: 12
        color: AppTheme.onSurfaceVariant
    }

    actions: [
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: App.strings.cancel
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "blankLineButton"
            kind: "text"
            text: App.strings.defaultSeparator
            onClicked: dialog.done({ clear: true })
        },
        AppButton {
            objectName: "saveButton"
            kind: "filled"
            text: App.strings.save
            onClicked: dialog.done({ text: input.text })
        }
    ]
}
