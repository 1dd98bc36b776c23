import QtQuick
import QtQuick.Controls.impl

// A monochrome icon from the application's set, tinted with `color`.
IconImage {
    id: icon
    property string glyph
    property int size: 24
    source: glyph ? "qrc:/qt/qml/Tolvane/app/icons/" + glyph + ".svg" : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}
