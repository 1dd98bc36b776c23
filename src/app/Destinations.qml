pragma Singleton
import QtQuick

// The frame's five destinations, in order. (No module import here: singletons that import
// their own module form an import cycle.)
QtObject {
    readonly property var icons: ["home", "star", "assistant", "bin", "menu"]
    // `strings` is the current string table (App.strings).
    function label(index, strings) {
        return [strings.home, strings.favorites, "Zelmi", strings.trash, strings.menu][index]
    }
    function icon(index, filled) { return icons[index] + (filled ? "_filled" : "") }
}
