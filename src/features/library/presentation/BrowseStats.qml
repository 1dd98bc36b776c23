import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Five cards counting the whole tree below the model's folder. The counts are asked for only
// once the folder has stayed the same for `delay` milliseconds, so quick navigation does not
// start recursive listings.
RowLayout {
    id: stats
    required property BrowseModel model
    property int delay: 350
    readonly property alias pending: delayTimer.running

    spacing: 8

    Timer {
        id: delayTimer
        interval: stats.delay
        onTriggered: stats.model.loadStats()
    }
    Connections {
        target: stats.model
        function onFolderChanged() { delayTimer.restart() }
        function onLibraryChanged() { delayTimer.restart() }
    }
    Component.onCompleted: delayTimer.restart()

    Repeater {
        model: [
            { key: "folders", label: App.strings.folders },
            { key: "images", label: App.strings.images },
            { key: "videos", label: App.strings.videos },
            { key: "notes", label: App.strings.notes },
            { key: "tables", label: App.strings.tables }
        ]
        delegate: AppCard {
            id: card
            required property var modelData
            objectName: "statCard_" + modelData.key
            readonly property string countText: stats.model.statsReady
                                                ? String(stats.model.stats[modelData.key]) : "—"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            padding: 12
            ColumnLayout {
                width: card.availableWidth
                spacing: 2
                Label {
                    objectName: "statCount"
                    text: card.countText
                    font.pixelSize: 22
                    color: AppTheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: card.modelData.label
                    elide: Text.ElideRight
                    color: AppTheme.onSurfaceVariant
                }
            }
        }
    }
}
