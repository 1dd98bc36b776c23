import QtQuick

// The cleaner's brand mark: its logo on a white disc, inset by 9 % of the size on each side.
Rectangle {
    id: root
    property int size: 24

    width: size
    height: size
    radius: size / 2
    color: "white"

    Image {
        objectName: "blanqoLogo"
        readonly property real margin: root.size * 0.09
        x: margin
        y: margin
        width: root.size - 2 * margin
        height: width
        source: "qrc:/assets/blanqo/logo-Blanqo.svg"
        // Rasterised at twice the drawn size so it stays sharp on high-density screens.
        sourceSize: Qt.size(Math.ceil(width) * 2, Math.ceil(height) * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
