import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A registered route whose screen is not built yet: shows the route's name.
AppPage {
    id: page
    property string heading
    header: AppBar { title: page.heading }
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Label {
            Layout.alignment: Qt.AlignHCenter
            objectName: "routeName"
            text: page.routePath
            font.pixelSize: 18
            color: AppTheme.onSurfaceVariant
        }
    }
}
