import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The assistant's screen: "/assistant" is the chat with Zelmi, "/blanqo" the cleaner page. The
// cleaner page is built on first show and kept while the location moves between the two.
AppPage {
    id: page
    readonly property bool onCleaner: routePath === "/blanqo"
    property bool cleanerBuilt: onCleaner
    onOnCleanerChanged: if (onCleaner) cleanerBuilt = true

    header: AppBar {
        title: page.onCleaner ? "Blanqo" : "Zelmi"
        titleItem: sectionTabs
        showBack: true
        onBackClicked: App.router.handleSystemBack()
    }
    // The two sections; the location follows the chosen one, on the same page.
    Component {
        id: sectionTabs
        Item {
            implicitHeight: 40
            AppSegmentedButton {
                objectName: "assistantTabs"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(parent.width, 360)
                currentValue: page.onCleaner ? "/blanqo" : "/assistant"
                options: [{ value: "/assistant", label: "Zelmi" }, { value: "/blanqo", label: "Blanqo" }]
                onActivated: value => { if (value !== App.router.path) App.router.go(value) }
            }
        }
    }

    Loader {
        id: cleaner
        objectName: "cleanerLoader"
        anchors.fill: parent
        active: page.cleanerBuilt
        visible: page.onCleaner
        focus: page.onCleaner
        source: FeaturePages.cleanerPage
    }

    // The chat arrives with the assistant's screens; until then the route names itself.
    Label {
        anchors.centerIn: parent
        visible: !page.onCleaner
        objectName: "routeName"
        text: page.routePath
        font.pixelSize: 18
        color: AppTheme.onSurfaceVariant
    }
}
