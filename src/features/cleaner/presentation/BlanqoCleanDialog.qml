import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Cleans the library files `paths` one after the other; for each, the user keeps a cleaned copy,
// replaces the original or skips it. Closes with {copied, replaced} once something was saved.
// Only Escape or the actions close it, and every way out deletes the cleaned copy on show.
AppDialog {
    id: dialog
    objectName: "blanqoCleanDialog"
    property string folder
    property var paths: []
    readonly property alias flow: flowModel

    title: flowModel.title
    leadingItem: Component { BlanqoIcon { size: 28 } }
    // Not dismissed by a stray click; Escape waits while a copy is being stored.
    closePolicy: flowModel.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    width: Math.min(420, windowWidth - 2 * sizing.horizontalInset)

    CleanFlowModel {
        id: flowModel
        controller: App.cleaner
        strings: App.strings
        folder: dialog.folder
        paths: dialog.paths
        onMessage: text => {
            Ui.clearSnacks()
            Ui.showSnack(text)
        }
        onFinished: dialog.close()
        // The report arrived: the first enabled action takes the keyboard.
        onCleaningChanged: if (!cleaning) dialog._focusAction()
    }

    function _focusAction() {
        if (flowModel.canStore) keepButton.forceActiveFocus()
        else if (flowModel.canSkip) skipButton.forceActiveFocus()
    }

    onAboutToShow: flowModel.start()
    // Every path out, Escape included: the model deletes the copy and gives what was saved.
    onAboutToHide: result = flowModel.close()

    Label {
        objectName: "blanqoFileName"
        text: flowModel.currentName
        elide: Text.ElideMiddle
        maximumLineCount: 1
        color: AppTheme.onSurface
        font.pixelSize: 14
        font.weight: Font.Medium
        Layout.fillWidth: true
    }

    Rectangle {
        objectName: "blanqoPreview"
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        radius: 12
        color: AppTheme.surfaceContainer
        clip: true

        Image {
            id: picture
            anchors.fill: parent
            source: flowModel.previewable ? App.fileUrl(flowModel.currentPath) : ""
            sourceSize.height: 300
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            visible: status === Image.Ready
            // Photos stand the way the camera held them.
            autoTransform: true
        }
        AppIcon {
            objectName: "blanqoPreviewIcon"
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            glyph: "image"
            size: 48
            color: AppTheme.onSurfaceVariant
        }
    }

    BusyIndicator {
        objectName: "blanqoBusy"
        Layout.alignment: Qt.AlignHCenter
        visible: flowModel.cleaning || flowModel.saving
        running: visible
    }

    CleanReportCard {
        objectName: "blanqoReport"
        Layout.fillWidth: true
        visible: !flowModel.cleaning && !flowModel.saving && flowModel.report.status !== undefined
        report: flowModel.report
        expanded: flowModel.expanded
        onToggled: flowModel.toggleExpanded()
    }

    actions: [
        AppButton {
            id: skipButton
            objectName: "blanqoSkip"
            kind: "text"
            text: flowModel.skipLabel
            enabled: flowModel.canSkip
            onClicked: flowModel.skip()
        },
        AppButton {
            id: keepButton
            objectName: "blanqoKeepCopy"
            kind: "filled"
            text: App.strings.blanqoKeepCopy
            enabled: flowModel.canStore
            onClicked: flowModel.keepCopy()
        },
        AppButton {
            objectName: "blanqoReplaceOriginal"
            kind: "tonal"
            text: App.strings.blanqoReplaceOriginal
            enabled: flowModel.canStore
            onClicked: flowModel.replaceOriginal()
        }
    ]
}
