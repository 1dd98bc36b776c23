import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One page of the preview: a picture, a video, or the file's name with the action that suits it,
// and the favorite and selection buttons over it.
Item {
    id: pageItem
    required property int index
    required property string path
    required property string name
    required property string kind
    required property bool favorite
    required property bool selected
    required property bool renderable
    required property date modified
    property bool narrow: false
    property bool current: false
    readonly property bool zoomable: content.item !== null && content.item.zoomTo !== undefined
    readonly property bool zoomed: zoomable && content.item.zoomed
    // The picture is decoded and drawn.
    readonly property bool pictureReady: zoomable && content.item.ready
    signal favoriteRequested()
    signal selectRequested()
    signal shareRequested(Item control)
    signal openRequested()

    function zoomIn() { if (zoomable) content.item.zoomIn() }
    function zoomOut() { if (zoomable) content.item.zoomOut() }
    function resetZoom() { if (zoomable) content.item.resetZoom() }

    objectName: "previewPage"
    // Turning away lets go of the zoom.
    onCurrentChanged: if (!current) resetZoom()

    Loader {
        id: content
        anchors.fill: parent
        // Pages built ahead are built a piece per frame, so that turning never waits for them;
        // the page on show completes at once.
        asynchronous: !pageItem.current
        sourceComponent: pageItem.renderable ? pictureView
                         : pageItem.kind === "video" ? videoView : informationView
    }

    Component {
        id: pictureView
        ZoomableImage {
            path: pageItem.path
            modified: pageItem.modified
            narrow: pageItem.narrow
            onDoubleTapped: pageItem.favoriteRequested()
            onLongPressed: pageItem.selectRequested()
        }
    }
    Component {
        id: videoView
        VideoPreview {
            path: pageItem.path
            active: pageItem.current
        }
    }
    Component {
        id: informationView
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 16
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: pageItem.kind === "image" ? "image" : "file"
                    size: 72
                    color: AppTheme.onSurfaceVariant
                }
                Label {
                    objectName: "previewFileName"
                    Layout.fillWidth: true
                    text: pageItem.name
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: 18
                    color: AppTheme.onSurface
                }
                AppButton {
                    id: actionButton
                    objectName: "previewPageAction"
                    Layout.alignment: Qt.AlignHCenter
                    kind: "filled"
                    text: pageItem.kind === "image" ? App.strings.share : App.strings.open
                    onClicked: pageItem.kind === "image" ? pageItem.shareRequested(actionButton)
                                                        : pageItem.openRequested()
                }
            }
        }
    }

    // Favorite and selection, at the top right of the page.
    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        spacing: 8
        RoundButton {
            objectName: "previewFavorite"
            width: 44
            height: 44
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + (pageItem.favorite ? "star_filled" : "star") + ".svg"
            icon.color: pageItem.favorite ? "#3d2e00" : AppTheme.onSurface
            Material.background: pageItem.favorite ? "#ffc107" : AppTheme.surfaceContainerHighest
            ToolTip.visible: hovered
            ToolTip.text: pageItem.favorite ? App.strings.removeFromFavorites : App.strings.addToFavorites
            Accessible.name: ToolTip.text
            onClicked: pageItem.favoriteRequested()
        }
        RoundButton {
            objectName: "previewSelect"
            width: 44
            height: 44
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/check.svg"
            icon.color: pageItem.selected ? AppTheme.onPrimary : AppTheme.onSurface
            Material.background: pageItem.selected ? AppTheme.primary : AppTheme.surfaceContainerHighest
            ToolTip.visible: hovered
            ToolTip.text: pageItem.selected ? App.strings.deselectAction : App.strings.selectAction
            Accessible.name: ToolTip.text
            onClicked: pageItem.selectRequested()
        }
    }
}
