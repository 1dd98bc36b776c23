pragma Singleton
import QtQuick

// Channel from any screen to the frame's transient messages.
QtObject {
    // `persistent` keeps the message until dismissed; `action` is called when its label is pressed.
    signal snackRequested(string text, string actionLabel, var action, bool persistent)
    signal snacksCleared()

    function showSnack(text, actionLabel, action, persistent) {
        snackRequested(text, actionLabel || "", action || null, !!persistent)
    }
    function clearSnacks() { snacksCleared() }
}
