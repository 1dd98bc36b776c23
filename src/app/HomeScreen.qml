import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/": the reseller home, the folder choice until a workspace exists, then the library.
AppPage {
    id: page
    objectName: "homeScreen"
    // The library view on show has its own search shortcut.
    handlesFind: view === "library"
    readonly property string view: App.settings.appMode === "reseller" ? "reseller"
        : App.workspace.loading ? "loading"
        : App.workspace.failed ? "failed"
        : !App.workspace.hasRoot ? "choose"
        : "library"
    contentShown: view !== "loading" && body.status === Loader.Ready
                  && (body.item.contentShown === undefined || body.item.contentShown)

    // The features' pages are compiled when their view is first shown, not with the frame.
    property var componentCache: ({})
    function featurePage(file) {
        if (!componentCache[file])
            componentCache[file] = Qt.createComponent("qrc:/qt/qml/Tolvane/features/" + file, Component.PreferSynchronous, page)
        return componentCache[file]
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: {
            switch (page.view) {
            case "reseller": return page.featurePage("reseller/presentation/ResellerHome.qml")
            case "loading": return loading
            case "failed": return failed
            case "choose": return choose
            default: return page.featurePage("library/presentation/LibraryHome.qml")
            }
        }
    }

    Component {
        id: loading
        Item { BusyIndicator { anchors.centerIn: parent; running: true } }
    }
    Component {
        id: failed
        Page {
            background: null
            header: AppBar { titleItem: Component { AppHeaderTitle {} } }
            Label { anchors.centerIn: parent; text: App.strings.genericError; color: AppTheme.onSurfaceVariant }
        }
    }
    Component {
        id: choose
        Page {
            background: null
            header: AppBar { titleItem: Component { AppHeaderTitle {} } }
            Loader { anchors.fill: parent; source: "qrc:/qt/qml/Tolvane/features/home/presentation/FolderChoicePanel.qml" }
        }
    }
}
