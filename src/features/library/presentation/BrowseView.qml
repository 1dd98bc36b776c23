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
    readonly property bool selecting: browseModel.selectionCount > 0
    readonly property bool isRoot: App.workspace.hasRoot && cleanPath(folder) === cleanPath(App.workspace.root)
    readonly property string heading: isRoot || folder.length === 0 ? App.strings.library : lastComponent(folder)

    function cleanPath(path) {
        let p = path.replace(/\\/g, "/")
        while (p.length > 1 && p.endsWith("/"))
            p = p.slice(0, -1)
        return p
    }
    function lastComponent(path) {
        const p = cleanPath(path)
        return p.substring(p.lastIndexOf("/") + 1)
    }
    function glyphFor(kind) {
        switch (kind) {
        case "folder": return "folder"
        case "note": return "note"
        case "image": return "image"
        case "video": return "video"
        case "table": return "table"
        default: return "file"
        }
    }
    function open(kind, path) {
        if (kind === "folder") {
            browseModel.clearSelection()
            App.router.push(App.router.browseRoute(path))
        } else if (kind === "note") {
            App.router.push(App.router.noteRoute(path))
        } else if (kind === "table") {
            App.router.push(App.router.tableRoute(path))
        } else {
            App.router.push(App.router.previewRoute(path))
        }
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
        entryMenu.entry = entry
        entryMenu.popup(anchor, 0, anchor.height)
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
    function confirmDelete() {
        return Dialogs.showConfirmDialog(view, App.strings.cancel, App.strings.delete, App.strings.deleteTitle,
                                         { message: App.strings.deleteMessage, destructive: true })
    }
    function deleteEntry(entry) {
        confirmDelete().then(ok => { if (ok) libraryActions.moveToTrash(entry.path, view.folder) })
    }
    function deleteSelection() {
        const paths = Array.from(browseModel.selection)
        confirmDelete().then(ok => { if (ok) libraryActions.moveAllToTrash(paths, view.folder) })
    }
    function moveSelection() {
        const paths = Array.from(browseModel.selection)
        chooseDestination().then(destination => {
            if (destination) libraryActions.moveAll(paths, destination, view.folder)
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
    }

    LibraryActions {
        id: libraryActions
        controller: App.libraryController
        strings: App.strings
        onMessage: text => view.say(text)
    }

    header: AppBar {
        objectName: "browseBar"
        title: view.selecting ? App.strings.nSelected(browseModel.selectionCount) : view.heading
        titleItem: view.ownRoute || view.selecting ? null : headerTitle
        showBack: view.ownRoute || view.selecting
        backGlyph: view.selecting ? "close" : "back"
        backTooltip: view.selecting ? App.strings.cancel : ""
        barHeight: view.barHeight
        onBackClicked: view.selecting ? browseModel.clearSelection() : view.goBack()

        BarAction {
            objectName: "searchButton"
            visible: !view.selecting
            glyph: "search"
            tip: App.strings.search
            onClicked: App.router.push(App.router.searchRoute())
        }
        BarAction {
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
                width: 260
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
        BarAction {
            objectName: "refreshButton"
            visible: !view.selecting
            glyph: "refresh"
            tip: App.strings.refresh
            onClicked: browseModel.refresh()
        }
        BarAction {
            objectName: "viewModeButton"
            visible: !view.selecting
            // Shows the view it switches to.
            glyph: view.gridMode ? "view_list" : "grid_view"
            tip: App.strings.contents
            onClicked: App.settings.changeViewMode(view.gridMode ? "list" : "grid")
        }

        BarAction {
            objectName: "selectAllButton"
            visible: view.selecting
            glyph: "select_all"
            tip: App.strings.selectAll
            onClicked: browseModel.selectAll()
        }
        BarAction {
            objectName: "moveSelectionButton"
            visible: view.selecting
            glyph: "move"
            tip: App.strings.move
            onClicked: view.moveSelection()
        }
        BarAction {
            objectName: "deleteSelectionButton"
            visible: view.selecting
            glyph: "bin"
            tip: App.strings.delete
            onClicked: view.deleteSelection()
        }
    }

    Component { id: headerTitle; AppHeaderTitle {} }

    component BarAction: ToolButton {
        property string glyph
        property string tip
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + glyph + ".svg"
        icon.color: AppTheme.onSurface
        ToolTip.visible: hovered
        ToolTip.text: tip
    }

    // Popups do not follow the page's theme on their own.
    component ThemedMenu: Menu {
        // Kept inside the window near its edges.
        margins: 8
        Material.theme: AppTheme.dark ? Material.Dark : Material.Light
        Material.background: AppTheme.surfaceContainer
        Material.accent: AppTheme.primary
    }

    // Star, then the menu button: the trailing actions of an entry outside selection mode.
    component EntryActions: Row {
        id: trailing
        required property var entry
        signal menuRequested(Item anchor)
        spacing: 0
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: trailing.entry.favorite
            glyph: "star_filled"
            size: 18
            color: AppTheme.primary
        }
        ToolButton {
            objectName: "entryOptions"
            width: 36
            height: 36
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/more_vert.svg"
            icon.color: AppTheme.onSurfaceVariant
            icon.width: 20
            icon.height: 20
            ToolTip.visible: hovered
            ToolTip.text: "Options"
            onClicked: trailing.menuRequested(this)
        }
    }

    component TagBadge: Rectangle {
        property alias text: tagLabel.text
        implicitWidth: Math.min(120, tagLabel.implicitWidth + 16)
        implicitHeight: tagLabel.implicitHeight + 4
        radius: AppTheme.chipRadius
        color: AppTheme.secondaryContainer
        Label {
            id: tagLabel
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.onSecondaryContainer
        }
    }

    ThemedMenu {
        id: entryMenu
        objectName: "entryMenu"
        // The model row the menu was opened for: {path, displayName, kind, favorite, tags}.
        property var entry: null
        width: 240
        MenuItem {
            objectName: "menuSelect"
            text: App.strings.selectAction
            onTriggered: view.pressEntry(entryMenu.entry.path)
        }
        MenuSeparator {}
        MenuItem {
            objectName: "menuFavorite"
            text: entryMenu.entry && entryMenu.entry.favorite ? App.strings.removeFromFavorites
                                                               : App.strings.addToFavorites
            onTriggered: libraryActions.setFavorite(entryMenu.entry.path, !entryMenu.entry.favorite, view.folder)
        }
        MenuItem {
            objectName: "menuTags"
            text: App.strings.editTags
            onTriggered: view.editTags(entryMenu.entry)
        }
        MenuItem {
            objectName: "menuRename"
            text: App.strings.rename
            onTriggered: view.renameEntry(entryMenu.entry)
        }
        MenuItem {
            objectName: "menuMove"
            text: App.strings.move
            onTriggered: view.moveEntry(entryMenu.entry)
        }
        MenuItem {
            objectName: "menuDuplicate"
            text: App.strings.duplicate
            onTriggered: libraryActions.duplicate(entryMenu.entry.path, view.folder)
        }
        MenuSeparator {}
        MenuItem {
            id: deleteItem
            objectName: "menuDelete"
            text: App.strings.delete
            onTriggered: view.deleteEntry(entryMenu.entry)
            contentItem: Label {
                text: deleteItem.text
                color: AppTheme.error
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Drawer {
        id: addSheet
        objectName: "addSheet"
        edge: Qt.BottomEdge
        // The sheet spans the window, whatever part of it the page covers.
        width: parent ? parent.width : view.width
        height: sheetColumn.implicitHeight + 32
        dragMargin: 0
        Material.theme: AppTheme.dark ? Material.Dark : Material.Light
        Material.background: AppTheme.surfaceContainer
        ColumnLayout {
            id: sheetColumn
            anchors.fill: parent
            anchors.topMargin: 16
            anchors.bottomMargin: 16
            spacing: 0
            Repeater {
                model: [
                    { name: "addNewFolder", glyph: "create_folder", label: App.strings.newFolder, run: view.newFolder },
                    { name: "addNewNote", glyph: "note_add", label: App.strings.newNote, run: view.newNote },
                    { name: "addImport", glyph: "upload", label: App.strings.importFiles, run: view.importFiles }
                ]
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: modelData.name
                    Layout.fillWidth: true
                    leftPadding: 24
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + modelData.glyph + ".svg"
                    icon.color: AppTheme.onSurface
                    text: modelData.label
                    onClicked: {
                        addSheet.close()
                        modelData.run()
                    }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        ProgressBar {
            objectName: "actionProgress"
            Layout.fillWidth: true
            indeterminate: true
            visible: libraryActions.pending > 0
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

        AppChoiceChips {
            objectName: "filterChips"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            options: [
                { value: "all", label: App.strings.all },
                { value: "folder", label: App.strings.folders },
                { value: "image", label: App.strings.images },
                { value: "video", label: App.strings.videos },
                { value: "note", label: App.strings.notes },
                { value: "table", label: App.strings.tables }
            ]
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
                delegate: Item {
                    id: cell
                    required property var model
                    required property string displayName
                    required property string path
                    required property string kind
                    required property bool favorite
                    required property bool thumbnail
                    required property bool selected
                    required property date modified
                    width: grid.cellWidth
                    height: grid.cellHeight

                    AppCard {
                        id: card
                        objectName: "entryCard"
                        anchors.fill: parent
                        // Half of the 12-pixel gap on each side.
                        anchors.margins: 6
                        // The frame drawn above gives the card its border and corners.
                        padding: 0
                        background: Rectangle { color: AppTheme.surface }
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 0
                            EntryThumbnail {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                kind: cell.kind
                                path: cell.path
                                thumbnail: cell.thumbnail
                                modified: cell.modified
                                decodeWidth: 800
                                glyph: view.glyphFor(cell.kind)
                                iconSize: 48
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 36
                                Layout.leftMargin: 12
                                Layout.rightMargin: view.selecting ? 12 : 0
                                spacing: 0
                                Label {
                                    Layout.fillWidth: true
                                    text: cell.displayName
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: AppTheme.onSurface
                                }
                                EntryActions {
                                    visible: !view.selecting
                                    entry: cell.model
                                    onMenuRequested: anchor => view.showEntryMenu(anchor, cell.model)
                                }
                            }
                        }
                        TapHandler {
                            onTapped: view.tapEntry(cell.kind, cell.path)
                            onLongPressed: view.pressEntry(cell.path)
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            enabled: !view.selecting
                            onTapped: view.showEntryMenu(card, cell.model)
                        }
                    }
                    CardFrame {
                        anchors.fill: card
                        borderWidth: cell.selected ? 2 : 1
                        borderColor: cell.selected ? AppTheme.primary
                                                   : Qt.rgba(AppTheme.outlineVariant.r, AppTheme.outlineVariant.g, AppTheme.outlineVariant.b, 0.5)
                    }
                    CheckBox {
                        objectName: "entryCheck"
                        anchors.left: card.left
                        anchors.top: card.top
                        anchors.margins: 4
                        visible: view.selecting && view.wide
                        // Shows the selection; a click changes the selection, not the box.
                        checkable: false
                        checked: cell.selected
                        onClicked: browseModel.toggleSelected(cell.path)
                    }
                    SelectedMark {
                        anchors.right: card.right
                        anchors.top: card.top
                        anchors.margins: 8
                        visible: view.selecting && !view.wide && cell.selected
                    }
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
                delegate: Item {
                    id: row
                    required property var model
                    required property string displayName
                    required property string path
                    required property string kind
                    required property string sizeText
                    required property bool favorite
                    required property bool thumbnail
                    required property var tags
                    required property bool selected
                    required property date modified
                    width: ListView.view.width
                    height: rowCard.implicitHeight

                    AppCard {
                        id: rowCard
                        objectName: "entryCard"
                        width: parent.width
                        padding: 12
                        RowLayout {
                            anchors.fill: parent
                            spacing: 16
                            CheckBox {
                                objectName: "entryCheck"
                                visible: view.selecting && view.wide
                                checkable: false
                                checked: row.selected
                                onClicked: browseModel.toggleSelected(row.path)
                            }
                            Item {
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                Layout.alignment: Qt.AlignTop
                                EntryThumbnail {
                                    anchors.fill: parent
                                    radius: 8
                                    kind: row.kind
                                    path: row.path
                                    thumbnail: row.thumbnail
                                    modified: row.modified
                                    decodeWidth: 192
                                    glyph: view.glyphFor(row.kind)
                                    iconSize: 24
                                }
                                SelectedMark {
                                    anchors.centerIn: parent
                                    visible: view.selecting && row.selected
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Label {
                                    Layout.fillWidth: true
                                    text: row.displayName
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: 16
                                    color: AppTheme.onSurface
                                }
                                Label {
                                    visible: row.kind !== "folder"
                                    text: row.sizeText
                                    color: AppTheme.onSurfaceVariant
                                }
                                Flow {
                                    objectName: "entryTags"
                                    Layout.fillWidth: true
                                    visible: row.tags.length > 0
                                    spacing: 4
                                    Repeater {
                                        model: row.tags
                                        delegate: TagBadge {
                                            required property string modelData
                                            text: modelData
                                        }
                                    }
                                }
                            }
                            EntryActions {
                                visible: !view.selecting
                                entry: row.model
                                onMenuRequested: anchor => view.showEntryMenu(anchor, row.model)
                            }
                        }
                        TapHandler {
                            onTapped: view.tapEntry(row.kind, row.path)
                            onLongPressed: view.pressEntry(row.path)
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            enabled: !view.selecting
                            onTapped: view.showEntryMenu(rowCard, row.model)
                        }
                    }
                    Rectangle {
                        anchors.fill: rowCard
                        visible: row.selected
                        radius: AppTheme.cardRadius
                        color: "transparent"
                        border.width: 2
                        border.color: AppTheme.primary
                    }
                }
            }
        }
    }

    component SelectedMark: Rectangle {
        width: 24
        height: 24
        radius: 12
        color: AppTheme.primary
        AppIcon {
            anchors.centerIn: parent
            glyph: "check"
            size: 18
            color: AppTheme.onPrimary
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

    Rectangle {
        objectName: "dropOverlay"
        anchors.fill: parent
        visible: view.dragging
        color: Qt.rgba(AppTheme.primaryContainer.r, AppTheme.primaryContainer.g, AppTheme.primaryContainer.b, 0.85)
        border.width: 2
        border.color: AppTheme.primary
        radius: AppTheme.cardRadius
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 12
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: "upload"
                size: 56
                color: AppTheme.onPrimaryContainer
            }
            Label {
                text: App.strings.dropToImport
                font.pixelSize: 20
                font.weight: AppTheme.titleWeight
                color: AppTheme.onPrimaryContainer
            }
        }
    }
}
