pragma Singleton
import QtQuick

// Enter and Return press the focused button as Space does (Qt Quick's buttons take only Space).
// A screen hands its unhandled Enter here:
//   Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
// Check boxes and switches stay on Space; text fields keep their own Enter.
QtObject {
    function press(event, focused) {
        // instanceof does not see QML-defined button types in Qt 6.4: a button is told by shape.
        const isButton = focused && typeof focused.toggle === "function" && focused.autoRepeat !== undefined
        if (!isButton || focused.checkable || !focused.enabled || !focused.visible) {
            event.accepted = false
            return
        }
        focused.clicked()
        event.accepted = true
    }
}
