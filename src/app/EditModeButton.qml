import QtQuick
import QtQuick.Controls
import Tolvane

// Toggles the application-wide edit mode.
ToolButton {
    objectName: "editModeButton"
    icon.source: App.editMode.enabled ? "qrc:/qt/qml/Tolvane/app/icons/check.svg"
                                      : "qrc:/qt/qml/Tolvane/app/icons/edit.svg"
    icon.color: AppTheme.onSurface
    ToolTip.visible: hovered
    ToolTip.text: App.editMode.enabled ? App.strings.normalMode : App.strings.editMode
    onClicked: App.editMode.toggle()
}
