pragma Singleton
import QtQuick
import Tolvane

// The frame's five destinations, in order.
QtObject {
    readonly property var icons: ["home", "star", "assistant", "bin", "menu"]
    function label(index) {
        const s = App.strings
        return [s.home, s.favorites, "Zelmi", s.trash, s.menu][index]
    }
    function icon(index, filled) { return icons[index] + (filled ? "_filled" : "") }
}
