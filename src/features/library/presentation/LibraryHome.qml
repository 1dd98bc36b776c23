import QtQuick
import Tolvane

// The workspace's library as the home view.
BrowseView {
    objectName: "libraryHome"
    folder: App.workspace.root
    ownRoute: false
}
