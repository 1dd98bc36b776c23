pragma Singleton
import QtQuick

// The screens' way to the assistant's settings: AssistantFlow.openAssistantSettings(context)
// stacks the settings page over the whole frame of the shell holding `context` (the chat header,
// its welcome panel and error lines, the general settings). False when no shell holds it.
QtObject {
    function openAssistantSettings(context) {
        for (let item = context; item; item = item.parent) {
            if (typeof item.pushOverFrame === "function") {
                item.pushOverFrame(FeaturePages.assistantSettingsPage, {})
                return true
            }
        }
        return false
    }
}
