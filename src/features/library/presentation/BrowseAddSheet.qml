import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// The bottom sheet of the add button: new folder, new note, import. It closes on a choice.
Drawer {
    id: sheet
    objectName: "addSheet"

    signal newFolderChosen()
    signal newNoteChosen()
    signal importChosen()

    edge: Qt.BottomEdge
    // The sheet spans the window, whatever part of it the page covers.
    width: parent ? parent.width : 0
    height: sheetColumn.implicitHeight + 32
    dragMargin: 0
    // The keyboard goes into the sheet at once; Escape closes it (the drawer's own policy).
    focus: true
    onOpened: if (choices.count > 0) choices.itemAt(0).forceActiveFocus(Qt.TabFocusReason)
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.background: AppTheme.surfaceContainer
    ColumnLayout {
        id: sheetColumn
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 0
        Repeater {
            id: choices
            model: [
                { name: "addNewFolder", glyph: "create_folder", label: App.strings.newFolder, chosen: sheet.newFolderChosen },
                { name: "addNewNote", glyph: "note_add", label: App.strings.newNote, chosen: sheet.newNoteChosen },
                { name: "addImport", glyph: "upload", label: App.strings.importFiles, chosen: sheet.importChosen }
            ]
            delegate: ItemDelegate {
                required property var modelData
                objectName: modelData.name
                Layout.fillWidth: true
                leftPadding: 24
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + modelData.glyph + ".svg"
                icon.color: AppTheme.onSurface
                text: modelData.label
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.TabFocusReason)
                Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                onClicked: {
                    sheet.close()
                    modelData.chosen()
                }
            }
        }
    }
}
