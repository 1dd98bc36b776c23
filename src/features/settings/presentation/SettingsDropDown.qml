import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// A drop-down over stored codes: shows `labels`, selects the entry of `current`, reports the
// code the user picks; the selection always follows the stored value, never the other way.
ComboBox {
    id: box
    property var values: []
    property var labels: []
    property string current
    signal chosen(string code)

    // The model is the fixed list of codes: a model swapped on a language change would reset
    // the selection.
    model: values
    displayText: currentIndex >= 0 ? (labels[currentIndex] || "") : ""
    implicitWidth: 180
    onActivated: (index) => box.chosen(box.values[index])

    delegate: MenuItem {
        required property int index
        width: ListView.view.width
        text: box.labels[index] || ""
        Material.foreground: box.currentIndex === index ? box.Material.accent : box.Material.foreground
        highlighted: box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled
    }

    // A Binding element survives the user's own selection, which would break a plain binding.
    Binding {
        target: box
        property: "currentIndex"
        value: box.values.indexOf(box.current)
    }
}
