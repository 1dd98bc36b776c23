import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Edits a note separator: the global one (settings) or a note's own. Closes with {clear: true}
// for the fall-back (`clearLabel`), {text} to store a separator, undefined when dismissed.
AppDialog {
    id: dialog
    property string initialValue
    property alias field: input
    property string clearLabel: App.strings.defaultSeparator
    // Shown under the field: what applies without a separator of this level.
    property string fallbackText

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
        objectName: "separatorFallback"
        Layout.fillWidth: true
        visible: dialog.fallbackText.length > 0
        leftPadding: 16
        text: dialog.fallbackText
        color: AppTheme.onSurfaceVariant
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
            text: dialog.clearLabel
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
