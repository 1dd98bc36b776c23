import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/": the reseller home, the folder choice until a workspace exists, then the library.
AppPage {
    id: page
    objectName: "homeScreen"
    readonly property string view: App.settings.appMode === "reseller" ? "reseller"
        : App.workspace.loading ? "loading"
        : App.workspace.failed ? "failed"
        : !App.workspace.hasRoot ? "choose"
        : "library"
    readonly property int barHeight: App.settings.reseller || App.settings.appMode === "reseller" ? 68 : 56

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (page.view) {
            case "reseller": return resellerHome
            case "loading": return loading
            case "failed": return failed
            case "choose": return choose
            default: return library
            }
        }
    }

    Component { id: resellerHome; ResellerHome { routePath: page.routePath } }
    Component {
        id: loading
        Item { BusyIndicator { anchors.centerIn: parent; running: true } }
    }
    Component {
        id: failed
        Page {
            background: null
            header: AppBar { titleItem: Component { AppHeaderTitle {} } barHeight: page.barHeight }
            Label { anchors.centerIn: parent; text: App.strings.genericError; color: AppTheme.onSurfaceVariant }
        }
    }
    Component {
        id: choose
        Page {
            background: null
            header: AppBar { titleItem: Component { AppHeaderTitle {} } barHeight: page.barHeight }
            FolderChoicePanel { anchors.fill: parent }
        }
    }
    Component { id: library; LibraryHome {} }
}
