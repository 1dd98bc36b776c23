import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One entry of the search and favorites lists: its kind's icon, its name and where it lies, then
// a small star for a favorite, or (`starButton`) a star button that removes it from favorites.
Item {
    id: row
    required property int index
    required property string displayName
    required property string path
    required property string kind
    required property string glyph
    required property bool favorite
    required property string location
    property bool starButton: false
    // The keyboard's current row.
    property bool current: false

    signal tapped()
    signal starClicked()

    width: ListView.view ? ListView.view.width : 0
    height: card.implicitHeight

    Accessible.role: Accessible.ListItem
    Accessible.name: App.strings.entryAccessibleName(displayName, kind, favorite)

    AppCard {
        id: card
        objectName: "entryCard"
        width: parent.width
        padding: 12
        RowLayout {
            anchors.fill: parent
            spacing: 16
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 8
                color: AppTheme.surfaceContainer
                AppIcon {
                    anchors.centerIn: parent
                    glyph: row.glyph
                    size: 24
                    color: AppTheme.onSurfaceVariant
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "entryName"
                    Layout.fillWidth: true
                    text: row.displayName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "entryLocation"
                    Layout.fillWidth: true
                    text: row.location
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
            }
            AppIcon {
                objectName: "favoriteMark"
                visible: !row.starButton && row.favorite
                glyph: "star_filled"
                size: 18
                color: AppTheme.primary
            }
            AppIconButton {
                objectName: "removeFavoriteButton"
                visible: row.starButton
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/star_filled.svg"
                icon.color: AppTheme.primary
                ToolTip.text: App.strings.removeFromFavorites
                Accessible.name: App.strings.removeFromFavorites
                onClicked: row.starClicked()
            }
        }
        TapHandler { onTapped: row.tapped() }
    }
    Rectangle {
        anchors.fill: card
        visible: row.current
        radius: AppTheme.cardRadius
        color: "transparent"
        border.width: 2
        border.color: AppTheme.primary
    }
}
