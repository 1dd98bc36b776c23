import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Title, optional message, a cancel text button and a filled confirm button; closes with
// true only from the confirm button.
AppDialog {
    id: dialog
    property string message
    property string cancelLabel
    property string confirmLabel
    property bool destructive: false
    property string confirmKey: "confirmButton"

    Label {
        objectName: "dialogMessage"
        visible: dialog.message.length > 0
        text: dialog.message
        wrapMode: Text.Wrap
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 14
        lineHeight: 1.15
        Layout.fillWidth: true
    }

    actions: [
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: dialog.cancelLabel
            onClicked: dialog.done(false)
        },
        AppButton {
            objectName: dialog.confirmKey
            kind: "filled"
            destructive: dialog.destructive
            text: dialog.confirmLabel
            onClicked: dialog.done(true)
        }
    ]
}
