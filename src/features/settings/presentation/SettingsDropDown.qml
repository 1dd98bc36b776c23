import QtQuick
import QtQuick.Controls
import Tolvane

// A drop-down over stored codes: shows `labels`, selects the entry of `current`, reports the
// code the user picks; the selection always follows the stored value, never the other way.
AppComboBox {
    id: box
    property var values: []
    property string current
    signal chosen(string code)

    // The model is the fixed list of codes: a model swapped on a language change would reset
    // the selection.
    model: values
    onActivated: (index) => box.chosen(box.values[index])

    // A Binding element survives the user's own selection, which would break a plain binding.
    Binding {
        target: box
        property: "currentIndex"
        value: box.values.indexOf(box.current)
    }
}
