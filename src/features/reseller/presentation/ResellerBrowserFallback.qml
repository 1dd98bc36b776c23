import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The reseller site lives in the browser on the desktop: an explanation and the button that
// opens `address` there.
Item {
    id: fallback
    property url address
    property alias button: openButton

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(fallback.width - 48, 440)
        spacing: 0

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            glyph: "browser"
            size: 56
            color: AppTheme.primary
            opacity: 0.7
        }
        Label {
            objectName: "resellerFallbackText"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: App.strings.resellerUnsupportedBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 15
            lineHeight: 1.15
            color: AppTheme.onSurfaceVariant
        }
        AppButton {
            id: openButton
            objectName: "resellerOpenButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            kind: "filled"
            focus: true
            text: App.strings.resellerOpenInBrowser
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/open_in_new.svg"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: App.reseller.openInBrowser(fallback.address)
        }
    }
}
