import Tolvane

// "/browse?path=…": one folder as its own page.
AppPage {
    id: page
    objectName: "browseScreen"
    handlesFind: true
    BrowseView {
        objectName: "browseView"
        anchors.fill: parent
        folder: page.routeQuery.path || ""
        ownRoute: true
    }
}
