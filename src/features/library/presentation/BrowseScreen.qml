import Tolvane

// "/browse?path=…": one folder as its own page.
AppPage {
    id: page
    objectName: "browseScreen"
    BrowseView {
        anchors.fill: parent
        folder: page.routeQuery.path || ""
        ownRoute: true
    }
}
