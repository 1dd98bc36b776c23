import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/table?path=…" shows a table file and, in edit mode, edits its column titles and cells and
// adds rows and columns. Columns titled in square brackets stay hidden until a long press on the
// edit button (or Ctrl+H) shows them. Nothing is written before "Save" (or Ctrl+S).
AppPage {
    id: page
    objectName: "tableScreen"

    readonly property alias editor: editor
    readonly property alias hiddenHint: hiddenHint
    // The window's width decides the layout: columns share it below 840 pixels.
    property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property bool narrow: windowWidth < 840
    // The widths the columns' texts ask for, refreshed when the set of columns changes.
    property var naturalWidths: []
    readonly property font cellFont: Qt.font({ pixelSize: 14 })
    readonly property font titleFont: Qt.font({ pixelSize: 14, weight: AppTheme.titleWeight })

    function close() {
        if (!App.router.pop())
            App.router.go("/")
    }
    function say(text) {
        Ui.clearSnacks()
        if (text) Ui.showSnack(text)
    }
    function columnWidth(column) {
        if (page.narrow) return Math.max(1, (area.width - 1) / Math.max(1, editor.columnCount))
        return naturalWidths[column] || 140
    }
    function measure() {
        // 12 pixels on each side of a text, the crossed eye and its gap before a hidden title.
        naturalWidths = editor.naturalWidths(cellFont, titleFont, 24, 26, 140, 260)
        relayout()
    }
    function relayout() {
        headerView.forceLayout()
        body.forceLayout()
    }
    // A cell's field grew or shrank a line: its row takes the new height.
    function rowsResized() { Qt.callLater(relayout) }

    // Tab order in edit mode: the titles, then the cells row by row. Row -1 is the title row.
    function focusCell(row, column) {
        if (row >= editor.rowCount || column < 0 || column >= editor.columnCount) return
        const view = row < 0 ? headerView : body
        const cell = Qt.point(column, Math.max(0, row))
        view.positionViewAtCell(cell, TableView.Contain)
        relayout()
        const item = view.itemAtCell(cell)
        if (item) item.takeFocus()
        else Qt.callLater(() => { const later = view.itemAtCell(cell); if (later) later.takeFocus() })
    }
    function nextCell(row, column, backward) {
        if (backward) {
            if (column > 0) focusCell(row, column - 1)
            else if (row >= 0) focusCell(row - 1, editor.columnCount - 1)
        } else {
            if (column + 1 < editor.columnCount) focusCell(row, column + 1)
            else if (row + 1 < editor.rowCount) focusCell(row + 1, 0)
        }
    }
    function showHint(text) {
        hiddenHint.text = text
        hiddenHint.open()
    }

    TableEditor {
        id: editor
        controller: App.libraryController
        strings: App.strings
        path: page.routeQuery.path || ""
        onMessage: text => page.say(text)
        onNotice: text => page.showHint(text)
        onColumnsChanged: page.measure()
        onEditingChanged: page.measure()
    }
    onNarrowChanged: relayout()

    Shortcut {
        id: saveShortcut
        sequence: StandardKey.Save
        enabled: page.visible && !App.router.rootCanPop && editor.editing && !editor.saving
        onActivated: editor.save()
    }
    Shortcut {
        id: leaveEditingShortcut
        sequence: "Escape"
        enabled: page.visible && !App.router.rootCanPop && editor.editing && !editor.saving
        onActivated: editor.editing = false
    }
    // The keyboard's way to the edit button's long press.
    Shortcut {
        sequence: "Ctrl+H"
        enabled: page.visible && editor.hasDocument
        onActivated: editor.toggleShowHidden()
    }

    header: AppBar {
        objectName: "tableBar"
        showBack: true
        title: editor.fileTitle
        onBackClicked: page.close()

        AppBarAction {
            id: editButton
            objectName: "editButton"
            visible: editor.hasDocument
            enabled: !editor.saving
            glyph: editor.editing ? "close" : "edit"
            tip: editor.editing ? App.strings.cancel : App.strings.edit
            shortcutText: editor.editing ? leaveEditingShortcut.nativeText : ""
            ToolTip.visible: (hovered || visualFocus) && !hiddenHint.visible
            onClicked: editor.toggleEditing()
            onPressAndHold: editor.toggleShowHidden()

            ToolTip {
                id: hiddenHint
                objectName: "hiddenColumnsHint"
                y: parent.height + 4
                delay: 0
                timeout: 1000
            }
        }
        AppBarAction {
            objectName: "saveButton"
            visible: editor.editing && !editor.saving
            glyph: "check"
            tip: App.strings.save
            shortcutText: saveShortcut.nativeText
            onClicked: editor.save()
        }
        BusyIndicator {
            objectName: "savingIndicator"
            visible: editor.editing && editor.saving
            running: visible
            implicitWidth: 32
            implicitHeight: 32
        }
    }

    BusyIndicator {
        objectName: "tableLoading"
        anchors.centerIn: parent
        visible: editor.loading
        running: visible
    }

    Label {
        objectName: "incompatibleTable"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: editor.incompatible
        text: App.strings.incompatibleTable
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppTheme.onSurfaceVariant
    }

    EmptyState {
        objectName: "allColumnsHidden"
        anchors.fill: parent
        visible: editor.allHidden
        glyph: "visibility_off"
        title: App.strings.allColumnsHidden
        message: App.strings.longPressToToggleColumns
    }

    Item {
        id: area
        objectName: "tableArea"
        anchors.fill: parent
        anchors.margins: 16
        visible: editor.hasDocument && !editor.allHidden

        readonly property real gap: 12
        // Wide and editing: "Add column" stands to the right of the table.
        readonly property bool columnButtonBeside: !page.narrow && editor.editing
        readonly property real tableMaxWidth: width - (columnButtonBeside ? addColumnBeside.width + gap : 0)
        readonly property real tableMaxHeight: height - (editor.editing ? buttonRow.height + gap : 0)

        Rectangle {
            id: frame
            objectName: "tableFrame"
            // One pixel of border on the left and at the top; the cells draw the others.
            width: Math.min(headerView.contentWidth + 1, area.tableMaxWidth)
            height: Math.min(1 + headerView.height + body.contentHeight, area.tableMaxHeight)
            color: AppTheme.outlineVariant

            TableView {
                id: headerView
                objectName: "tableHeader"
                x: 1
                y: 1
                width: frame.width - 1
                height: 48
                model: editor.header
                // The title row always has its cells, rows or none: the columns are laid out here
                // and the rows follow.
                columnWidthProvider: column => page.columnWidth(column)
                interactive: false
                clip: true
                rowHeightProvider: () => 48
                delegate: Rectangle {
                    id: head
                    required property string display
                    required property bool hidden
                    required property int column
                    objectName: "headerCell"
                    function takeFocus() { if (titleLoader.item) titleLoader.item.forceActiveFocus() }
                    implicitWidth: 140
                    implicitHeight: 48
                    color: AppTheme.primaryContainer

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: editor.editing ? 4 : 12
                        anchors.rightMargin: editor.editing ? 5 : 12
                        spacing: 6
                        AppIcon {
                            objectName: "hiddenMark"
                            visible: head.hidden && editor.showHidden
                            glyph: "visibility_off"
                            size: 18
                            color: AppTheme.onPrimaryContainer
                        }
                        Loader {
                            id: titleLoader
                            Layout.fillWidth: true
                            sourceComponent: editor.editing ? titleField : titleText
                        }
                    }
                    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppTheme.outlineVariant }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.outline }

                    Component {
                        id: titleText
                        Text {
                            objectName: "headerTitle"
                            text: head.display
                            elide: Text.ElideRight
                            font: page.titleFont
                            color: AppTheme.onPrimaryContainer
                        }
                    }
                    Component {
                        id: titleField
                        AppTextField {
                            objectName: "titleField"
                            dense: true
                            fontPixelSize: 14
                            text: head.display
                            // A narrow column shows the title's start.
                            Component.onCompleted: setCursor(0)
                            onEdited: text => editor.setColumnTitle(head.column, text)
                            Keys.onTabPressed: (event) => { page.nextCell(-1, head.column, false); event.accepted = true }
                            Keys.onBacktabPressed: (event) => { page.nextCell(-1, head.column, true); event.accepted = true }
                        }
                    }
                }
            }

            TableView {
                id: body
                objectName: "tableBody"
                x: 1
                anchors.top: headerView.bottom
                width: frame.width - 1
                height: frame.height - 1 - headerView.height
                model: editor.cells
                syncView: headerView
                syncDirection: Qt.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Always shown while there is more to see: a wide table scrolls sideways.
                ScrollBar.horizontal: ScrollBar {
                    policy: headerView.contentWidth > body.width + 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                ScrollBar.vertical: ScrollBar {
                    policy: body.contentHeight > body.height + 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                delegate: Rectangle {
                    id: cell
                    required property string display
                    required property int row
                    required property int column
                    objectName: "tableCell"
                    function takeFocus() { if (cellLoader.item && cellLoader.item.takeFocus) cellLoader.item.takeFocus() }
                    implicitWidth: 140
                    implicitHeight: Math.max(40, cellLoader.implicitHeight)
                    color: AppTheme.surface

                    Loader {
                        id: cellLoader
                        width: parent.width - 1
                        sourceComponent: editor.editing ? cellField : cellText
                    }
                    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppTheme.outlineVariant }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.outlineVariant }

                    Component {
                        id: cellText
                        Text {
                            objectName: "cellText"
                            // An empty cell keeps the height of a line.
                            text: cell.display.length > 0 ? cell.display : " "
                            wrapMode: Text.Wrap
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 10
                            bottomPadding: 10
                            font: page.cellFont
                            color: AppTheme.onSurface
                            // Wrapped once its column's width is known: the row takes the height.
                            onLineCountChanged: if (lineCount > 1) page.rowsResized()
                        }
                    }
                    Component {
                        id: cellField
                        TableCellField {
                            text: cell.display
                            onTextChanged: if (text !== cell.display) editor.setCell(cell.row, cell.column, text)
                            onLineCountChanged: page.rowsResized()
                            onTabbed: backward => page.nextCell(cell.row, cell.column, backward)
                        }
                    }
                }
            }
        }

        AppButton {
            id: addColumnBeside
            objectName: "addColumnBeside"
            visible: area.columnButtonBeside
            anchors.left: frame.right
            anchors.leftMargin: area.gap
            kind: "tonal"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
            text: App.strings.addTableColumn
            onClicked: editor.addColumn()
        }

        Row {
            id: buttonRow
            visible: editor.editing
            anchors.top: frame.bottom
            anchors.topMargin: area.gap
            spacing: 8
            AppButton {
                objectName: "addColumnBelow"
                visible: page.narrow
                kind: "tonal"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
                text: App.strings.addTableColumn
                onClicked: editor.addColumn()
            }
            AppButton {
                objectName: "addRowButton"
                kind: "tonal"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
                text: App.strings.addTableRow
                onClicked: {
                    editor.addRow()
                    Qt.callLater(() => body.positionViewAtRow(editor.rowCount - 1, TableView.Contain))
                }
            }
        }
    }
}
