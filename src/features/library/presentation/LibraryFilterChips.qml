import QtQuick
import Tolvane

// The kind filters of the library's lists: "all" or an entry kind name.
AppChoiceChips {
    objectName: "filterChips"
    options: [
        { value: "all", label: App.strings.all },
        { value: "folder", label: App.strings.folders },
        { value: "image", label: App.strings.images },
        { value: "video", label: App.strings.videos },
        { value: "note", label: App.strings.notes },
        { value: "table", label: App.strings.tables }
    ]
}
