import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One entry of the browse grid: its thumbnail or kind icon above its name and actions. Fills
// the grid's cell; the card keeps half of the 12-pixel gap on each side.
Item {
    id: cell
    required property var model
    required property string displayName
    required property string path
    required property string kind
    required property string glyph
    required property bool favorite
    required property bool thumbnail
    required property bool selected
    required property date modified
    // Selection mode of the screen; `wide` shows check boxes instead of check marks.
    property bool selecting: false
    property bool wide: false
    // The grid or list has the keyboard focus on this entry.
    property bool keyboardCurrent: false

    signal tapped()
    signal longPressed()
    // The entry's menu, below `anchor`.
    signal menuRequested(Item anchor)
    signal selectToggled()
    // The cleaner's button of an image.
    signal blanqoRequested()

    Accessible.role: Accessible.ListItem
    Accessible.name: App.strings.entryAccessibleName(displayName, kind, favorite)
    Accessible.selectable: selecting
    Accessible.selected: selected
    Accessible.onPressAction: tapped()

    width: GridView.view ? GridView.view.cellWidth : 0
    height: GridView.view ? GridView.view.cellHeight : 0

    AppCard {
        id: card
        objectName: "entryCard"
        anchors.fill: parent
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
                glyph: cell.glyph
                iconSize: 48
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                Layout.leftMargin: 12
                Layout.rightMargin: cell.selecting ? 12 : 0
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: cell.displayName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.onSurface
                }
                BrowseEntryActions {
                    visible: !cell.selecting
                    entry: cell.model
                    onMenuRequested: anchor => cell.menuRequested(anchor)
                    onBlanqoRequested: cell.blanqoRequested()
                }
            }
        }
        TapHandler {
            onTapped: cell.tapped()
            onLongPressed: cell.longPressed()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: !cell.selecting
            onTapped: cell.menuRequested(card)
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
        visible: cell.selecting && cell.wide
        // Shows the selection; a click changes the selection, not the box.
        checkable: false
        checked: cell.selected
        // The grid's Space toggles; Tab does not stop at every box.
        focusPolicy: Qt.NoFocus
        Accessible.name: cell.displayName
        onClicked: cell.selectToggled()
    }
    BrowseSelectedMark {
        anchors.right: card.right
        anchors.top: card.top
        anchors.margins: 8
        visible: cell.selecting && !cell.wide && cell.selected
    }
    FocusRing {
        objectName: "entryFocusRing"
        anchors.fill: card
        shown: cell.keyboardCurrent
        radius: AppTheme.cardRadius + 3
    }
}
