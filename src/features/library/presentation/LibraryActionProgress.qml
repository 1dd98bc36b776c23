import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The progress of the library actions in flight, "n of m" once a bulk action knows its count.
ColumnLayout {
    id: progress
    required property LibraryActions actions
    spacing: 8
    visible: actions.pending > 0

    ProgressBar {
        objectName: "actionProgress"
        Layout.fillWidth: true
        indeterminate: progress.actions.progressTotal === 0
        to: Math.max(1, progress.actions.progressTotal)
        value: progress.actions.progressDone
    }
    Label {
        objectName: "actionProgressText"
        Layout.leftMargin: 16
        visible: progress.actions.progressTotal > 0
        text: App.strings.bulkProgress(progress.actions.progressDone, progress.actions.progressTotal)
        color: AppTheme.onSurfaceVariant
    }
}
