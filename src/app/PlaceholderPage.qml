import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A registered route whose screen is not built yet: shows the route's name.
AppPage {
    id: page
    property string heading
    header: AppBar {
        title: page.heading
        // Only the start page has nowhere to go back to (back would close the window).
        showBack: page.routePath !== "/"
        onBackClicked: App.router.handleSystemBack()
    }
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
