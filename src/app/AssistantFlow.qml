pragma Singleton
import QtQuick

// The screens' way to the assistant's settings: AssistantFlow.openAssistantSettings(context).
QtObject {
    function openAssistantSettings(context) {
        App.router.push("/settings")
    }
}
