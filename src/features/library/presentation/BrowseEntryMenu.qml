import QtQuick
import QtQuick.Controls
import Tolvane

// The menu of one entry; each choice is handed back with the entry it was opened for.
ThemedMenu {
    id: menu
    objectName: "entryMenu"
    // The model row the menu was opened for: {path, displayName, kind, favorite, tags}.
    property var entry: null

    signal selectChosen(var entry)
    signal favoriteChosen(var entry)
    signal tagsChosen(var entry)
    signal renameChosen(var entry)
    signal moveChosen(var entry)
    signal duplicateChosen(var entry)
    signal deleteChosen(var entry)

    function openFor(anchor, row) {
        entry = row
        popup(anchor, 0, anchor.height)
    }

    MenuItem {
        objectName: "menuSelect"
        text: App.strings.selectAction
        onTriggered: menu.selectChosen(menu.entry)
    }
    MenuSeparator {}
    MenuItem {
        objectName: "menuFavorite"
        text: menu.entry && menu.entry.favorite ? App.strings.removeFromFavorites : App.strings.addToFavorites
        onTriggered: menu.favoriteChosen(menu.entry)
    }
    MenuItem {
        objectName: "menuTags"
        text: App.strings.editTags
        onTriggered: menu.tagsChosen(menu.entry)
    }
    MenuItem {
        objectName: "menuRename"
        text: App.strings.rename
        onTriggered: menu.renameChosen(menu.entry)
    }
    MenuItem {
        objectName: "menuMove"
        text: App.strings.move
        onTriggered: menu.moveChosen(menu.entry)
    }
    MenuItem {
        objectName: "menuDuplicate"
        text: App.strings.duplicate
        onTriggered: menu.duplicateChosen(menu.entry)
    }
    MenuSeparator {}
    MenuItem {
        id: deleteItem
        objectName: "menuDelete"
        text: App.strings.delete
        onTriggered: menu.deleteChosen(menu.entry)
        contentItem: Label {
            text: deleteItem.text
            color: AppTheme.error
            verticalAlignment: Text.AlignVCenter
        }
    }
}
