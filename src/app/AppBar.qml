import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// Title bar of a screen: optional back button, a left-aligned title (text or item) and actions.
ToolBar {
    id: bar
    property string title
    property Component titleItem
    property bool showBack: false
    property int barHeight: 56
    default property alias actions: actionRow.data
    signal backClicked()

    implicitHeight: barHeight
    Material.background: AppTheme.background
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: bar.showBack ? 4 : 16
        anchors.rightMargin: 8
        spacing: 4
        ToolButton {
            visible: bar.showBack
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/back.svg"
            icon.color: AppTheme.onSurface
            onClicked: bar.backClicked()
        }
        Loader {
            Layout.fillWidth: true
            sourceComponent: bar.titleItem ? bar.titleItem : textTitle
        }
        RowLayout { id: actionRow; spacing: 0 }
    }

    Component {
        id: textTitle
        Label {
            text: bar.title
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
            verticalAlignment: Text.AlignVCenter
        }
    }
}
