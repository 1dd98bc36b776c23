import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One entry of the browse list: thumbnail or kind icon, name, size and tags, then its actions.
Item {
    id: row
    required property var model
    required property string displayName
    required property string path
    required property string kind
    required property string glyph
    required property string sizeText
    required property bool favorite
    required property bool thumbnail
    required property var tags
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

    width: ListView.view ? ListView.view.width : 0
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
                visible: row.selecting && row.wide
                // No taller than the thumbnail: entering selection mode must not grow the row.
                verticalPadding: 11
                checkable: false
                checked: row.selected
                // The list's Space toggles; Tab does not stop at every box.
                focusPolicy: Qt.NoFocus
                Accessible.name: row.displayName
                onClicked: row.selectToggled()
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
                    glyph: row.glyph
                    iconSize: 24
                }
                BrowseSelectedMark {
                    anchors.centerIn: parent
                    visible: row.selecting && row.selected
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
                        delegate: BrowseTagBadge {
                            required property string modelData
                            text: modelData
                        }
                    }
                }
            }
            BrowseEntryActions {
                visible: !row.selecting
                entry: row.model
                onMenuRequested: anchor => row.menuRequested(anchor)
                onBlanqoRequested: row.blanqoRequested()
            }
        }
        TapHandler {
            onTapped: row.tapped()
            onLongPressed: row.longPressed()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: !row.selecting
            onTapped: row.menuRequested(rowCard)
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
    FocusRing {
        objectName: "entryFocusRing"
        anchors.fill: rowCard
        shown: row.keyboardCurrent
        radius: AppTheme.cardRadius + 3
    }
}
