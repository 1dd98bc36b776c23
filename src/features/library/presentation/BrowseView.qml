import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One folder of the workspace: app bar, kind filters, then the entries as a grid or a list.
// As its own route it has a back button and the folder's name as title; embedded in the home
// screen it shows the application's header title instead. Entries are opened by a tap, selected
// by a long press (or the menu's "Select"), and changed through their menu or, once selected,
// all together from the app bar. Files dropped on the screen are copied into the folder.
Page {
    id: view
    property string folder
    property bool ownRoute: true
    property int barHeight: 56
    // True while files are dragged over the screen.
    property bool dragging: false
    readonly property alias entries: browseModel
    readonly property alias actions: libraryActions
    readonly property bool gridMode: App.settings.viewMode !== "list"
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool wide: windowWidth >= 840
    readonly property int columns: wide ? 4 : 2
    readonly property bool contentShown: !browseModel.loading
    readonly property bool selecting: browseModel.selectionCount > 0
    readonly property bool isRoot: App.workspace.hasRoot && browseModel.isSameFolder(folder, App.workspace.root)
    readonly property string heading: isRoot || folder.length === 0 ? App.strings.library : browseModel.folderName

    function open(kind, path) {
        if (kind === "folder")
            browseModel.clearSelection()
        App.router.push(App.router.entryRoute(kind, path))
    }
    function tapEntry(kind, path) {
        if (selecting)
            browseModel.toggleSelected(path)
        else
            open(kind, path)
    }
    // A long press toggles in selection mode and starts it otherwise: the same toggle.
    function pressEntry(path) {
        browseModel.toggleSelected(path)
    }
    function goBack() {
        browseModel.clearSelection()
        if (!App.router.pop())
            App.router.go("/")
    }
    function say(text) {
        Ui.clearSnacks()
        if (text)
            Ui.showSnack(text)
    }
    function showEntryMenu(anchor, entry) {
        entryMenu.openFor(anchor, entry)
    }

    // The keyboard's place in the entries: the current item of the grid or list while it has focus.
    readonly property Item entriesView: gridMode ? grid : list
    readonly property bool entriesFocused: entriesView.activeFocus
    readonly property Item focusedEntry: entriesFocused && entriesView.currentItem ? entriesView.currentItem : null
    function focusEntries() {
        if (browseModel.count === 0) return
        if (entriesView.currentIndex < 0) entriesView.currentIndex = 0
        entriesView.forceActiveFocus(Qt.TabFocusReason)
    }
    function openFocused() {
        if (focusedEntry) open(focusedEntry.kind, focusedEntry.path)
    }
    function toggleFocused() {
        if (focusedEntry) browseModel.toggleSelected(focusedEntry.path)
    }
    function menuForFocused() {
        if (focusedEntry && !selecting) showEntryMenu(focusedEntry, focusedEntry.model)
    }
    function renameFocused() {
        if (focusedEntry) renameEntry(focusedEntry.model)
    }
    // The selection in selection mode, else the entry with the keyboard focus.
    function deleteFocusedOrSelected() {
        if (selecting) deleteSelection()
        else if (focusedEntry) deleteEntry(focusedEntry.model)
    }

    function editTags(entry) {
        Dialogs.showTextPromptDialog(view, App.strings.cancel, App.strings.save, App.strings.tags,
                                     App.strings.editTags,
                                     { initialValue: entry.tags.join(", "), hint: App.strings.tagsHint })
            .then(text => { if (text !== undefined) libraryActions.saveTags(entry.path, text, view.folder) })
    }
    function renameEntry(entry) {
        Dialogs.showTextPromptDialog(view, App.strings.cancel, App.strings.save, App.strings.nameLabel,
                                     App.strings.rename, { initialValue: entry.displayName })
            .then(text => { if (text !== undefined) libraryActions.rename(entry.path, text, view.folder) })
    }
    function chooseDestination() {
        const start = App.workspace.hasRoot ? App.workspace.root : view.folder
        return AppFilePicker.pick(view, "directory", App.strings.chooseDestination, { initialDirectory: start })
            .then(paths => paths.length > 0 ? paths[0] : "")
    }
    function moveEntry(entry) {
        chooseDestination().then(destination => {
            if (destination) libraryActions.move(entry.path, destination, view.folder)
        })
    }
    // Names the count when more than one entry goes.
    function confirmDelete(count) {
        const many = count > 1
        return Dialogs.showConfirmDialog(view, App.strings.cancel, App.strings.delete,
                                         many ? App.strings.deleteItemsTitle(count) : App.strings.deleteTitle,
                                         { message: many ? App.strings.deleteItemsMessage : App.strings.deleteMessage,
                                           destructive: true })
    }
    function deleteEntry(entry) {
        confirmDelete(1).then(ok => { if (ok) libraryActions.moveToTrash(entry.path, view.folder) })
    }
    function deleteSelection() {
        const paths = Array.from(browseModel.selection)
        confirmDelete(paths.length).then(ok => { if (ok) libraryActions.moveAllToTrash(paths, view.folder) })
    }
    function moveSelection() {
        const paths = Array.from(browseModel.selection)
        chooseDestination().then(destination => {
            if (destination) libraryActions.moveAll(paths, destination, view.folder)
        })
    }
    // The cleaner's dialog on `paths`; the summary when something was saved. A selection is
    // emptied once the flow ends.
    function cleanImages(paths, fromSelection) {
        const end = () => { if (fromSelection) browseModel.clearSelection() }
        BlanqoFlow.showBlanqoCleanFlow(view, view.folder, paths).then(counts => {
            end()
            if (counts) view.say(App.strings.blanqoSummary(counts.replaced, counts.copied))
        }, error => {
            console.warn("blanqo:", error)
            end()
            view.say(App.strings.genericError)
        })
    }
    function newFolder() {
        Dialogs.showTextPromptDialog(view, App.strings.cancel, App.strings.create, App.strings.folderNameLabel,
                                     App.strings.newFolderTitle)
            .then(text => { if (text !== undefined) libraryActions.createFolder(view.folder, text) })
    }
    function newNote() {
        App.router.push(App.router.newNoteRoute(view.folder))
    }
    function importFiles() {
        AppFilePicker.pickForImport(view, App.strings.importFiles).then(result => {
            if (result.paths.length > 0)
                libraryActions.importPaths(view.folder, Array.from(result.paths), result.move)
        })
    }
    function dragEntered(hasUrls) {
        dragging = hasUrls
    }
    function dragLeft() {
        dragging = false
    }
    // A drop always copies.
    function dropped(urls) {
        dragging = false
        const paths = []
        for (const url of urls) {
            const path = App.localFilePath(url)
            if (path) paths.push(path)
        }
        if (paths.length > 0)
            libraryActions.importPaths(view.folder, paths, false)
    }

    background: null

    BrowseModel {
        id: browseModel
        library: App.library
        folder: view.folder
        // A new listing (a rename, a sort, a refresh) keeps the keyboard on the same entry, or on
        // the one that just appeared in its place (the renamed one), so that Delete and F2 never
        // land on a neighbour.
        property var _pathsBefore: []
        property string _keyboardPath
        onModelAboutToBeReset: {
            _pathsBefore = paths()
            _keyboardPath = view.entriesView.currentItem ? view.entriesView.currentItem.path : ""
        }
        onModelReset: {
            if (!_keyboardPath) return
            const now = paths()
            let index = now.indexOf(_keyboardPath)
            if (index < 0) {
                const appeared = now.filter(p => _pathsBefore.indexOf(p) < 0)
                if (appeared.length === 1) index = now.indexOf(appeared[0])
            }
            if (index >= 0) view.entriesView.currentIndex = index
            else view.entriesView.currentIndex = Math.min(view.entriesView.currentIndex, now.length - 1)
        }
    }

    LibraryActions {
        id: libraryActions
        controller: App.libraryController
        strings: App.strings
        onMessage: text => view.say(text)
    }

    title: view.heading
    header: AppBar {
        objectName: "browseBar"
        title: view.selecting ? App.strings.nSelected(browseModel.selectionCount) : view.heading
        titleItem: view.ownRoute || view.selecting ? null : headerTitle
        showBack: view.ownRoute || view.selecting
        backGlyph: view.selecting ? "close" : "back"
        backTooltip: view.selecting ? App.strings.cancel : ""
        backShortcut: view.selecting ? leaveSelectionShortcut.nativeText : ""
        barHeight: view.barHeight
        onBackClicked: view.selecting ? browseModel.clearSelection() : view.goBack()

        AppBarAction {
            objectName: "searchButton"
            visible: !view.selecting
            glyph: "search"
            tip: App.strings.search
            shortcutText: findShortcut.nativeText
            onClicked: App.router.push(App.router.searchRoute())
        }
        AppBarAction {
            id: sortButton
            objectName: "sortButton"
            visible: !view.selecting
            glyph: "sort"
            tip: App.strings.sortBy
            onClicked: sortMenu.open()
            ThemedMenu {
                id: sortMenu
                objectName: "sortMenu"
                y: sortButton.height
                Repeater {
                    model: browseModel.sortOptions
                    delegate: MenuItem {
                        required property var modelData
                        objectName: "sortOption_" + modelData.value
                        text: App.strings[modelData.textKey]
                        checkable: true
                        checked: browseModel.sort === modelData.value
                        onTriggered: browseModel.sort = modelData.value
                    }
                }
            }
        }
        AppBarAction {
            objectName: "refreshButton"
            visible: !view.selecting
            glyph: "refresh"
            tip: App.strings.refresh
            shortcutText: refreshShortcut.nativeText
            onClicked: browseModel.refresh()
        }
        AppBarAction {
            objectName: "viewModeButton"
            visible: !view.selecting
            // Shows the view it switches to.
            glyph: view.gridMode ? "view_list" : "grid_view"
            tip: App.strings.contents
            onClicked: App.settings.changeViewMode(view.gridMode ? "list" : "grid")
        }

        AppBarAction {
            objectName: "selectAllButton"
            visible: view.selecting
            glyph: "select_all"
            tip: App.strings.selectAll
            shortcutText: selectAllShortcut.nativeText
            onClicked: browseModel.selectAll()
        }
        AppBarAction {
            objectName: "blanqoSelectionButton"
            visible: view.selecting && browseModel.selectionHasImage
            tip: "Blanqo"
            contentItem: Item {
                BlanqoIcon {
                    anchors.centerIn: parent
                    size: 24
                }
            }
            onClicked: view.cleanImages(browseModel.selectedImages(), true)
        }
        AppBarAction {
            id: shareSelectionButton
            objectName: "shareSelectionButton"
            visible: view.selecting && browseModel.selectionAllImages
            enabled: !Sharing.busy
            glyph: "share"
            tip: App.strings.share
            onClicked: Sharing.shareWithFeedback(shareSelectionButton, Array.from(browseModel.selection), "")
        }
        AppBarAction {
            objectName: "moveSelectionButton"
            visible: view.selecting
            glyph: "move"
            tip: App.strings.move
            onClicked: view.moveSelection()
        }
        AppBarAction {
            objectName: "deleteSelectionButton"
            visible: view.selecting
            glyph: "bin"
            tip: App.strings.delete
            shortcutText: deleteShortcut.nativeText
            onClicked: view.deleteSelection()
        }
    }

    Component { id: headerTitle; AppHeaderTitle {} }

    // Only the browse view on show answers: views covered by other pages are hidden, and a page
    // over the frame or an open dialog holds them back.
    readonly property bool shortcutsOn: view.visible && !App.router.rootCanPop
    Shortcut {
        id: findShortcut
        sequence: StandardKey.Find
        enabled: view.shortcutsOn && App.router.path !== "/search"
        onActivated: App.router.push(App.router.searchRoute())
    }
    Shortcut {
        id: newNoteShortcut
        sequence: StandardKey.New
        enabled: view.shortcutsOn && !view.selecting
        onActivated: view.newNote()
    }
    Shortcut {
        id: refreshShortcut
        sequence: "F5"
        enabled: view.shortcutsOn
        onActivated: browseModel.refresh()
    }
    Shortcut {
        id: selectAllShortcut
        sequence: StandardKey.SelectAll
        enabled: view.shortcutsOn && browseModel.count > 0
        onActivated: browseModel.selectAll()
    }
    Shortcut {
        id: leaveSelectionShortcut
        sequence: "Escape"
        enabled: view.shortcutsOn && view.selecting
        onActivated: browseModel.clearSelection()
    }
    Shortcut {
        id: deleteShortcut
        sequence: StandardKey.Delete
        enabled: view.shortcutsOn && (view.selecting || view.focusedEntry !== null)
        onActivated: view.deleteFocusedOrSelected()
    }
    Shortcut {
        id: renameShortcut
        sequence: "F2"
        enabled: view.shortcutsOn && !view.selecting && view.focusedEntry !== null
        onActivated: view.renameFocused()
    }

    BrowseEntryMenu {
        id: entryMenu
        onSelectChosen: entry => view.pressEntry(entry.path)
        onFavoriteChosen: entry => libraryActions.setFavorite(entry.path, !entry.favorite, view.folder)
        onTagsChosen: entry => view.editTags(entry)
        onRenameChosen: entry => view.renameEntry(entry)
        onMoveChosen: entry => view.moveEntry(entry)
        onDuplicateChosen: entry => libraryActions.duplicate(entry.path, view.folder)
        onDeleteChosen: entry => view.deleteEntry(entry)
    }

    BrowseAddSheet {
        id: addSheet
        onNewFolderChosen: view.newFolder()
        onNewNoteChosen: view.newNote()
        onImportChosen: view.importFiles()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        LibraryActionProgress {
            Layout.fillWidth: true
            actions: libraryActions
        }

        BrowseBreadcrumb {
            objectName: "breadcrumb"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            visible: App.workspace.hasRoot
            folder: view.folder
            root: App.workspace.root
        }

        BrowseStats {
            objectName: "browseStats"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            model: browseModel
        }

        LibraryFilterChips {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            currentValue: browseModel.filter
            onActivated: value => browseModel.filter = value
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: browseModel.loading
                visible: running
            }
            Label {
                objectName: "browseError"
                anchors.centerIn: parent
                visible: browseModel.failed
                text: App.strings.genericError
                color: AppTheme.onSurfaceVariant
            }
            EmptyState {
                objectName: "browseEmpty"
                anchors.fill: parent
                visible: !browseModel.loading && !browseModel.failed && browseModel.count === 0
                glyph: "folder"
                title: App.strings.emptyFolderTitle
                message: view.dragging ? App.strings.dropToImport : App.strings.emptyFolderMessage
            }

            GridView {
                id: grid
                objectName: "browseGrid"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                visible: view.gridMode && browseModel.count > 0
                clip: true
                model: view.gridMode ? browseModel : null
                reuseItems: true
                cacheBuffer: 800
                cellWidth: Math.floor(width / view.columns)
                cellHeight: cellWidth + 36
                // Room for the floating button below the last row.
                bottomMargin: 88
                activeFocusOnTab: true
                keyNavigationEnabled: true
                currentIndex: -1
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                onCountChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                Keys.onReturnPressed: view.openFocused()
                Keys.onEnterPressed: view.openFocused()
                Keys.onSpacePressed: view.toggleFocused()
                Keys.onMenuPressed: view.menuForFocused()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                        view.menuForFocused()
                        event.accepted = true
                    }
                }
                Accessible.role: Accessible.List
                Accessible.name: view.heading
                delegate: BrowseGridCell {
                    id: cell
                    selecting: view.selecting
                    wide: view.wide
                    keyboardCurrent: GridView.isCurrentItem && grid.activeFocus
                    onTapped: view.tapEntry(cell.kind, cell.path)
                    onLongPressed: view.pressEntry(cell.path)
                    onMenuRequested: anchor => view.showEntryMenu(anchor, cell.model)
                    onBlanqoRequested: view.cleanImages([cell.path], false)
                    onSelectToggled: browseModel.toggleSelected(cell.path)
                }
            }

            ListView {
                id: list
                objectName: "browseList"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: !view.gridMode && browseModel.count > 0
                clip: true
                spacing: 8
                bottomMargin: 88
                model: view.gridMode ? null : browseModel
                reuseItems: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                currentIndex: -1
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                onCountChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                Keys.onReturnPressed: view.openFocused()
                Keys.onEnterPressed: view.openFocused()
                Keys.onSpacePressed: view.toggleFocused()
                Keys.onMenuPressed: view.menuForFocused()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                        view.menuForFocused()
                        event.accepted = true
                    }
                }
                Accessible.role: Accessible.List
                Accessible.name: view.heading
                delegate: BrowseListRow {
                    id: row
                    selecting: view.selecting
                    wide: view.wide
                    keyboardCurrent: ListView.isCurrentItem && list.activeFocus
                    onTapped: view.tapEntry(row.kind, row.path)
                    onLongPressed: view.pressEntry(row.path)
                    onMenuRequested: anchor => view.showEntryMenu(anchor, row.model)
                    onBlanqoRequested: view.cleanImages([row.path], false)
                    onSelectToggled: browseModel.toggleSelected(row.path)
                }
            }
        }
    }

    RoundButton {
        id: addButton
        objectName: "addButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: !view.selecting
        height: 56
        radius: 16
        leftPadding: 20
        rightPadding: 24
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
        icon.color: AppTheme.onPrimaryContainer
        text: App.strings.add
        Material.background: AppTheme.primaryContainer
        Material.foreground: AppTheme.onPrimaryContainer
        onClicked: addSheet.open()
        FocusRing { radius: 19 }
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => view.dragEntered(drag.hasUrls)
        onExited: view.dragLeft()
        onDropped: drop => {
            if (drop.hasUrls)
                drop.accept(Qt.CopyAction)
            view.dropped(drop.hasUrls ? drop.urls : [])
        }
    }

    BrowseDropOverlay {
        anchors.fill: parent
        visible: view.dragging
    }
}
