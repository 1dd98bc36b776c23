import QtQuick
import Tolvane

// One-line field for whole Ariary amounts: digits regrouped by thousands on every edit.
// `value` is the typed amount, or undefined while the field holds none.
AppTextField {
    readonly property var value: AmountFormat.parse(text)

    maxLines: 1
    suffixText: "Ar"
    inputMethodHints: Qt.ImhDigitsOnly
    formatter: (text, cursor) => AmountFormat.format(text, cursor)
}
