import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/favorites": every favorite of the workspace, in index order. A row opens its entry; its star
// (or Delete) takes it out of the favorites at once; it comes back if that fails. Arrow keys
// move between rows, Enter opens the current one.
AppPage {
    id: page
    objectName: "favoritesScreen"
    readonly property alias favorites: favoritesModel

    function openRow(row) {
        const entry = favoritesModel.entryAt(row)
        if (entry.path)
            App.router.push(App.router.entryRoute(entry.kind, entry.path))
    }

    FavoritesModel {
        id: favoritesModel
        library: App.library
        strings: App.strings
        controller: App.libraryController
        onMessage: text => {
            Ui.clearSnacks()
            Ui.showSnack(text)
        }
    }

    StackView.onActivated: list.forceActiveFocus()
    Component.onCompleted: list.forceActiveFocus()

    header: AppBar {
        objectName: "favoritesBar"
        // Back where the user came from, home when reached from the rail.
        showBack: true
        onBackClicked: App.router.handleSystemBack()
        title: App.strings.favorites
    }

    Item {
        anchors.fill: parent

        BusyIndicator {
            anchors.centerIn: parent
            running: favoritesModel.loading
            visible: running
        }
        Label {
            objectName: "favoritesError"
            anchors.centerIn: parent
            visible: favoritesModel.failed
            text: App.strings.genericError
            color: AppTheme.onSurfaceVariant
        }
        EmptyState {
            objectName: "favoritesEmpty"
            anchors.fill: parent
            visible: !favoritesModel.loading && !favoritesModel.failed && favoritesModel.count === 0
            glyph: "star"
            title: App.strings.favorites
            message: App.strings.favoritesEmpty
        }

        ListView {
            id: list
            objectName: "favoritesList"
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: favoritesModel.count > 0
            clip: true
            spacing: 8
            bottomMargin: 24
            model: favoritesModel
            reuseItems: true
            keyNavigationEnabled: true
            focus: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: LibraryEntryRow {
                id: row
                starButton: true
                current: ListView.isCurrentItem && list.activeFocus
                onTapped: {
                    list.currentIndex = row.index
                    page.openRow(row.index)
                }
                onStarClicked: favoritesModel.removeFavorite(row.path)
            }
            onCurrentIndexChanged: if (activeFocus && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            Keys.onReturnPressed: page.openRow(currentIndex)
            Keys.onEnterPressed: page.openRow(currentIndex)
            Keys.onDeletePressed: {
                const entry = favoritesModel.entryAt(currentIndex)
                if (entry.path)
                    favoritesModel.removeFavorite(entry.path)
            }
        }
    }
}
