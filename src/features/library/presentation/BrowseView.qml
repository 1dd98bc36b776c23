import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One folder of the workspace: app bar, kind filters, then the entries as a grid or a list.
// As its own route it has a back button and the folder's name as title; embedded in the home
// screen it shows the application's header title instead.
Page {
    id: view
    property string folder
    property bool ownRoute: true
    property int barHeight: 56
    readonly property alias entries: browseModel
    readonly property bool gridMode: App.settings.viewMode !== "list"
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property int columns: windowWidth < 840 ? 2 : 4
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
        if (kind === "folder")
            App.router.push(App.router.browseRoute(path))
        else if (kind === "note")
            App.router.push(App.router.noteRoute(path))
        else if (kind === "table")
            App.router.push(App.router.tableRoute(path))
        else
            App.router.push(App.router.previewRoute(path))
    }
    function goBack() {
        if (!App.router.pop())
            App.router.go("/")
    }

    background: null

    BrowseModel {
        id: browseModel
        library: App.library
        folder: view.folder
    }

    header: AppBar {
        objectName: "browseBar"
        title: view.heading
        titleItem: view.ownRoute ? null : headerTitle
        showBack: view.ownRoute
        barHeight: view.barHeight
        onBackClicked: view.goBack()

        ToolButton {
            objectName: "searchButton"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/search.svg"
            icon.color: AppTheme.onSurface
            ToolTip.visible: hovered
            ToolTip.text: App.strings.search
            onClicked: App.router.push(App.router.searchRoute())
        }
        ToolButton {
            id: sortButton
            objectName: "sortButton"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/sort.svg"
            icon.color: AppTheme.onSurface
            ToolTip.visible: hovered
            ToolTip.text: App.strings.sortBy
            onClicked: sortMenu.open()
            Menu {
                id: sortMenu
                objectName: "sortMenu"
                y: sortButton.height
                width: 260
                // Popups do not follow the page's theme on their own.
                Material.theme: AppTheme.dark ? Material.Dark : Material.Light
                Material.background: AppTheme.surfaceContainer
                Material.accent: AppTheme.primary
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
        ToolButton {
            objectName: "viewModeButton"
            // Shows the view it switches to.
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + (view.gridMode ? "view_list" : "grid_view") + ".svg"
            icon.color: AppTheme.onSurface
            ToolTip.visible: hovered
            ToolTip.text: App.strings.contents
            onClicked: App.settings.changeViewMode(view.gridMode ? "list" : "grid")
        }
    }

    Component { id: headerTitle; AppHeaderTitle {} }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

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
                message: App.strings.emptyFolderMessage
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
                cellWidth: Math.floor(width / view.columns)
                cellHeight: cellWidth + 36
                bottomMargin: 16
                delegate: Item {
                    id: cell
                    required property string displayName
                    required property string path
                    required property string kind
                    required property bool favorite
                    required property bool thumbnail
                    width: grid.cellWidth
                    height: grid.cellHeight

                    AppCard {
                        objectName: "entryCard"
                        anchors.fill: parent
                        // Half of the 12-pixel gap on each side.
                        anchors.margins: 6
                        // Keeps the hairline border visible around the thumbnail.
                        padding: 1
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 0
                            EntryThumbnail {
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                kind: cell.kind
                                path: cell.path
                                thumbnail: cell.thumbnail
                                decodeWidth: 800
                                glyph: view.glyphFor(cell.kind)
                                iconSize: 48
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 36
                                Layout.leftMargin: 12
                                Layout.rightMargin: 8
                                Label {
                                    Layout.fillWidth: true
                                    text: cell.displayName
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: AppTheme.onSurface
                                }
                                AppIcon {
                                    visible: cell.favorite
                                    glyph: "star_filled"
                                    size: 18
                                    color: AppTheme.primary
                                }
                            }
                        }
                        TapHandler { onTapped: view.open(cell.kind, cell.path) }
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
                bottomMargin: 16
                model: view.gridMode ? null : browseModel
                delegate: AppCard {
                    id: row
                    required property string displayName
                    required property string path
                    required property string kind
                    required property string sizeText
                    required property bool favorite
                    required property bool thumbnail
                    required property var tags
                    objectName: "entryCard"
                    width: ListView.view.width
                    padding: 12
                    RowLayout {
                        anchors.fill: parent
                        spacing: 16
                        EntryThumbnail {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 8
                            kind: row.kind
                            path: row.path
                            thumbnail: row.thumbnail
                            decodeWidth: 192
                            glyph: view.glyphFor(row.kind)
                            iconSize: 24
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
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
                            Label {
                                Layout.fillWidth: true
                                visible: row.tags.length > 0
                                text: row.tags.join(", ")
                                elide: Text.ElideRight
                                color: AppTheme.onSurfaceVariant
                            }
                        }
                        AppIcon {
                            visible: row.favorite
                            glyph: "star_filled"
                            size: 20
                            color: AppTheme.primary
                        }
                    }
                    TapHandler { onTapped: view.open(row.kind, row.path) }
                }
            }
        }
    }
}
