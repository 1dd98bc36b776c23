import QtQuick
import QtQuick.Controls
import Tolvane

// Toggles the application-wide edit mode.
AppIconButton {
    objectName: "editModeButton"
    glyph: App.editMode.enabled ? "check" : "edit"
    tip: App.editMode.enabled ? App.strings.normalMode : App.strings.editMode
    Accessible.checkable: true
    Accessible.checked: App.editMode.enabled
    onClicked: App.editMode.toggle()
}
