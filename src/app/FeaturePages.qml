pragma Singleton
import QtQuick

// Pages one feature shows inside another's screen. Features never name each other's types; the
// shell hands out the page's address instead.
QtObject {
    readonly property url cleanerPage: "qrc:/qt/qml/Tolvane/features/cleaner/presentation/CleanerPage.qml"
    readonly property url assistantSettingsPage: "qrc:/qt/qml/Tolvane/features/assistant/presentation/AssistantSettingsScreen.qml"
}
