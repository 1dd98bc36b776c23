import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// The cleaner's working area: files added from the picker or dropped on the page, inspected,
// cleaned one by one or all at once, then downloaded, put over the original or erased.
FocusScope {
    id: page
    objectName: "cleanerPage"

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    readonly property alias jobs: jobs
    readonly property var current: jobs.selected
    readonly property bool hasCurrent: current.index !== undefined
    property bool dragging: false

    CleanerPageModel {
        id: jobs
        objectName: "cleanerJobs"
        controller: App.cleaner
        strings: App.strings
        onMessage: text => {
            Ui.clearSnacks()
            Ui.showSnack(text)
        }
    }
    Component.onCompleted: jobs.start()

    function pickFiles() {
        AppFilePicker.pick(page, "mediaFiles", App.strings.selectMediaTitle).then(paths => {
            if (paths && paths.length) jobs.addPaths(paths)
        })
    }
    function confirmReplace(index) {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.replace,
                                  App.strings.blanqoReplaceOriginal,
                                  { message: App.strings.replaceOriginalMessage, destructive: true })
            .then(ok => { if (ok) jobs.replace(index) })
    }
    function fileUrl(path) { return path ? App.fileUrl(path) : "" }
    // Office, OpenDocument and EPUB files are documents too, without the PDF mark.
    function iconFor(kind, name) {
        if (kind === "audio") return "volume_up"
        if (kind !== "document") return kind === "video" ? "videocam" : "image"
        return String(name || "").toLowerCase().endsWith(".pdf") ? "pdf" : "file"
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            id: column
            width: Math.min(scroll.availableWidth - 32, 720)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            // The empty page: one large target for the picker.
            Rectangle {
                id: uploadPanel
                objectName: "uploadPanel"
                visible: jobs.count === 0
                Layout.fillWidth: true
                Layout.preferredHeight: 240
                radius: 20
                color: uploadArea.containsMouse || activeFocus ? Qt.alpha(AppTheme.primary, 0.08) : AppTheme.surfaceContainer
                border.width: activeFocus ? 2 : 1
                border.color: activeFocus ? AppTheme.primary : AppTheme.outlineVariant
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: App.strings.uploadMedia
                Keys.onReturnPressed: page.pickFiles()
                Keys.onEnterPressed: page.pickFiles()
                Keys.onSpacePressed: page.pickFiles()
                ColumnLayout {
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignHCenter
                        glyph: "add_photo"
                        size: 64
                        color: AppTheme.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: App.strings.uploadMedia
                        font.pixelSize: 18
                        font.weight: Font.Medium
                        color: AppTheme.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: App.strings.dropToImport
                        color: AppTheme.onSurfaceVariant
                    }
                }
                MouseArea {
                    id: uploadArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.pickFiles()
                }
            }

            // The buttons over the list.
            Flow {
                visible: jobs.count > 0
                Layout.fillWidth: true
                spacing: 8
                AppButton {
                    objectName: "addFilesButton"
                    kind: "tonal"
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
                    text: App.strings.addFiles + " (" + jobs.count + "/" + jobs.maxJobs + ")"
                    enabled: jobs.count < jobs.maxJobs
                    onClicked: page.pickFiles()
                }
                AppButton {
                    objectName: "cleanAllButton"
                    visible: jobs.count >= 2 && (jobs.uncleanedCount > 0 || jobs.cleaningAll)
                    enabled: !jobs.cleaningAll
                    icon.source: jobs.cleaningAll ? "" : "qrc:/qt/qml/Tolvane/app/icons/magic_wand.svg"
                    text: App.strings.cleanAll + " (" + jobs.uncleanedCount + ")"
                    onClicked: jobs.cleanAll()
                    BusyIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        width: 28
                        height: 28
                        visible: jobs.cleaningAll
                        running: visible
                    }
                }
                AppButton {
                    objectName: "downloadAllButton"
                    kind: "outlined"
                    visible: jobs.cleanedCopyCount > 0
                    enabled: jobs.pending === 0
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/download.svg"
                    text: App.strings.downloadAll + " (" + jobs.cleanedCopyCount + ")"
                    onClicked: jobs.downloadAll()
                }
            }

            // The run over all files: which file it is on, and a way out.
            RowLayout {
                objectName: "batchProgress"
                visible: jobs.cleaningAll
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "batchProgressText"
                        text: App.strings.blanqoProgress(Math.min(jobs.batchDone + 1, jobs.batchTotal), jobs.batchTotal)
                        color: AppTheme.onSurfaceVariant
                    }
                    ProgressBar {
                        Layout.fillWidth: true
                        from: 0
                        to: Math.max(1, jobs.batchTotal)
                        value: jobs.batchDone
                    }
                }
                AppButton {
                    objectName: "stopCleanAllButton"
                    kind: "text"
                    text: App.strings.stop
                    onClicked: jobs.stopCleanAll()
                }
            }

            // One tile per file.
            Column {
                objectName: "jobTiles"
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: jobs
                    delegate: CleanerJobTile {
                        width: parent ? parent.width : 0
                        selected: index === jobs.selectedIndex
                        onClicked: jobs.select(index)
                        onRemoveClicked: jobs.remove(index)
                    }
                }
            }

            // The selected file.
            ColumnLayout {
                objectName: "jobDetail"
                visible: page.hasCurrent
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12

                CleanerPreview {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(column.width, 640)
                    Layout.preferredHeight: Math.min(Layout.preferredWidth * 9 / 16, 420)
                    job: page.current
                    iconGlyph: page.iconFor(page.current.kind, page.current.name)
                }

                MetadataInspectorCard {
                    Layout.fillWidth: true
                    visible: page.hasCurrent && !page.current.report && !page.current.inspectFailed
                    findings: page.current.findings
                }
                AppButton {
                    objectName: "cleanButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: page.hasCurrent && !page.current.report
                    enabled: !page.current.running && !page.current.queued
                    icon.source: page.current.running ? "" : "qrc:/qt/qml/Tolvane/app/icons/magic_wand.svg"
                    text: App.strings.cleanMediaCta
                    onClicked: jobs.clean(page.current.index)
                    BusyIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        width: 28
                        height: 28
                        visible: page.current.running === true
                        running: visible
                    }
                }

                CleanReportCard {
                    objectName: "jobReport"
                    Layout.fillWidth: true
                    visible: page.hasCurrent && !!page.current.report
                    report: page.current.report || ({})
                    expanded: page.current.expanded === true
                    onToggled: jobs.toggleExpanded(page.current.index)
                }
                Flow {
                    visible: page.hasCurrent && !!page.current.cleanPath
                    Layout.fillWidth: true
                    spacing: 8
                    AppButton {
                        objectName: "downloadButton"
                        enabled: !page.current.busy
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/download.svg"
                        text: App.strings.download
                        onClicked: jobs.download(page.current.index)
                    }
                    AppButton {
                        objectName: "replaceButton"
                        kind: "tonal"
                        enabled: !page.current.busy
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/restart.svg"
                        text: App.strings.replace
                        onClicked: page.confirmReplace(page.current.index)
                    }
                    AppButton {
                        objectName: "eraseButton"
                        kind: "text"
                        destructive: true
                        enabled: !page.current.busy
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/bin.svg"
                        text: App.strings.eraseCleanCopy
                        onClicked: jobs.eraseCleanCopy(page.current.index)
                    }
                }
            }

            RowLayout {
                objectName: "watermarkNotice"
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                AppIcon {
                    Layout.alignment: Qt.AlignTop
                    glyph: "info"
                    size: 18
                    color: AppTheme.onSurfaceVariant
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: App.strings.visibleWatermarkNotRemoved
                    color: AppTheme.onSurfaceVariant
                    font.pixelSize: 13
                }
            }
            Item { Layout.preferredHeight: 24 }
        }
    }

    DropArea {
        objectName: "cleanerDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => page.dragging = drag.hasUrls
        onExited: page.dragging = false
        onDropped: drop => {
            page.dragging = false
            if (!drop.hasUrls) return
            drop.accept(Qt.CopyAction)
            jobs.addUrls(drop.urls)
        }
    }
    Rectangle {
        objectName: "dropLayer"
        anchors.fill: parent
        visible: page.dragging
        color: Qt.alpha(AppTheme.primary, 0.14)
        border.width: 2
        border.color: AppTheme.primary
        radius: 12
        Label {
            anchors.centerIn: parent
            text: App.strings.dropToImport
            font.pixelSize: 20
            font.weight: Font.Medium
            color: AppTheme.primary
        }
    }
}
