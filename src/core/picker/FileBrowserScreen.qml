import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// Full-screen chooser over the user's folders. Emits finished(result) once: null when closed,
// { paths } for a choice, { move, paths } for the import chooser. In the media modes
// ("imageFiles", "mediaFiles") only folders and files of those kinds are listed.
Page {
    id: page
    objectName: "fileBrowser"
    property string mode: "directory"
    property string heading
    property string initialDirectory
    property bool importChooser: false
    property bool done: false
    signal finished(var result)

    readonly property bool filesMode: mode !== "directory"
    readonly property bool mediaMode: mode === "imageFiles" || mode === "mediaFiles"

    function finish(result) {
        if (done) return
        done = true
        finished(result)
    }
    function confirm(move) {
        if (browser.selectedCount === 0) return
        // A copy: the property's list dies with the page.
        const paths = Array.from(browser.selectedPaths)
        finish(importChooser ? { move: move, paths: paths } : { paths: paths })
    }
    function back() {
        if (!browser.goBack()) finish(null)
    }
    function shortcutLabel(key) {
        const s = App.strings
        return ({ home: s.locationHome, desktop: s.locationDesktop, documents: s.locationDocuments,
                  downloads: s.locationDownloads })[key] || key
    }
    function iconFor(kind) {
        return ({ folder: "folder", image: "image", video: "video", note: "note", table: "table" })[kind] || "file"
    }
    function newFolder() {
        Dialogs.showTextPromptDialog(page, App.strings.cancel, App.strings.create,
                                     App.strings.folderNameLabel, App.strings.newFolder, {})
            .then(name => {
                if (name === undefined || name === null || !name.trim()) return
                const outcome = browser.createFolder(name)
                if (outcome === "") Ui.showSnack(App.strings.folderCreated(name.trim()))
                else if (outcome !== "exists") Ui.showSnack(App.strings.folderAccessError)
            })
    }

    FileBrowserModel {
        id: browser
        mode: page.mode
    }
    // The keyboard starts on the rows, as the eye does.
    Component.onCompleted: {
        browser.start(initialDirectory)
        list.forceActiveFocus()
    }

    focus: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape
                || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))) {
            page.back()
            event.accepted = true
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: page.back()
    }

    background: Rectangle { color: AppTheme.background }

    header: AppBar {
        title: page.heading
        AppIconButton {
            objectName: "newFolderButton"
            enabled: !browser.loading && !browser.failed
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/create_folder.svg"
            icon.color: AppTheme.onSurface
            ToolTip.text: App.strings.newFolder
            onClicked: page.newFolder()
        }
        titleItem: Component {
            RowLayout {
                spacing: 4
                AppIconButton {
                    objectName: "closeBrowser"
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
                    icon.color: AppTheme.onSurface
                    ToolTip.text: App.strings.cancel
                    onClicked: page.finish(null)
                }
                Label {
                    Layout.fillWidth: true
                    text: page.heading
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    font.weight: AppTheme.titleWeight
                    color: AppTheme.onSurface
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            contentWidth: chips.implicitWidth + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chips
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: browser.shortcuts
                    delegate: AppButton {
                        required property var modelData
                        kind: browser.currentFolder === modelData.path ? "tonal" : "outlined"
                        text: page.shortcutLabel(modelData.key)
                        onClicked: browser.openFolder(modelData.path)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 16
            spacing: 4
            AppIconButton {
                objectName: "parentFolderButton"
                enabled: browser.hasParent
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/arrow_up.svg"
                icon.color: AppTheme.onSurface
                ToolTip.text: App.strings.parentFolder
                onClicked: browser.goUp()
            }
            Label {
                objectName: "currentFolderLabel"
                Layout.fillWidth: true
                text: browser.currentFolder
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: AppTheme.onSurfaceVariant
            }
            CheckBox {
                objectName: "multipleSelection"
                visible: page.filesMode
                text: App.strings.multipleSelection
                checked: browser.multipleSelection
                onToggled: browser.multipleSelection = checked
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator { anchors.centerIn: parent; running: browser.loading; visible: running }
            Label {
                anchors.centerIn: parent
                visible: !browser.loading && (browser.failed || list.count === 0)
                objectName: "browserEmpty"
                text: browser.failed ? App.strings.folderAccessError
                                     : page.mediaMode ? App.strings.noMediaHere : App.strings.emptyFolderTitle
                color: AppTheme.onSurfaceVariant
            }

            ListView {
                id: list
                objectName: "browserList"
                anchors.fill: parent
                visible: !browser.loading
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: browser
                ScrollBar.vertical: ScrollBar {}
                // The keyboard walks the rows: arrows move, Enter opens or picks, Space ticks,
                // Backspace goes up a folder.
                activeFocusOnTab: true
                keyNavigationEnabled: true
                currentIndex: -1
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                onCountChanged: {
                    if (currentIndex >= count) currentIndex = count - 1
                    if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                }
                Keys.onReturnPressed: if (currentItem) currentItem.clicked()
                Keys.onEnterPressed: if (currentItem) currentItem.clicked()
                Keys.onSpacePressed: if (currentItem && currentItem.canCheck) browser.toggle(currentItem.path)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace && browser.hasParent) {
                        browser.goUp()
                        event.accepted = true
                    }
                }
                Accessible.role: Accessible.List
                Accessible.name: browser.currentFolder
                delegate: ItemDelegate {
                    id: row
                    required property string name
                    required property string path
                    required property bool isDir
                    required property string sizeLabel
                    required property string kind
                    required property bool thumbnail
                    required property bool selected
                    objectName: "browserRow"
                    width: ListView.view.width
                    height: 56
                    text: name
                    Accessible.name: name
                    Accessible.selectable: canCheck
                    Accessible.selected: selected
                    readonly property bool canCheck: browser.multipleSelection && (!isDir || (page.filesMode && !page.mediaMode))
                    // Selected rows take the tonal container, their texts its own colour.
                    readonly property color textColor: selected ? AppTheme.onSecondaryContainer : AppTheme.onSurface
                    background: Rectangle {
                        objectName: "browserRowBackground"
                        color: row.selected ? AppTheme.secondaryContainer : "transparent"
                        Rectangle {
                            anchors.fill: parent
                            color: AppTheme.onSurface
                            opacity: row.down ? 0.12 : (row.hovered || row.visualFocus ? 0.08 : 0)
                        }
                    }
                    onClicked: {
                        if (isDir) browser.openFolder(path)
                        else if (browser.multipleSelection) browser.toggle(path)
                        else page.finish(page.importChooser ? { move: false, paths: [path] } : { paths: [path] })
                    }
                    FocusRing {
                        shown: row.ListView.isCurrentItem && list.activeFocus
                        anchors.margins: 2
                        radius: 4
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Item {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            Image {
                                anchors.fill: parent
                                visible: row.thumbnail
                                source: row.thumbnail ? App.fileUrl(row.path) : ""
                                sourceSize.width: 96
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                autoTransform: true
                                clip: true
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                visible: !row.thumbnail
                                glyph: page.iconFor(row.kind)
                                color: row.isDir ? AppTheme.primary : AppTheme.onSurfaceVariant
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "browserRowName"
                                Layout.fillWidth: true
                                text: row.name
                                elide: Text.ElideRight
                                color: row.textColor
                            }
                            Label {
                                visible: !row.isDir && row.sizeLabel !== ""
                                text: row.sizeLabel
                                font.pixelSize: 12
                                color: row.selected ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                            }
                        }
                        CheckBox {
                            visible: row.canCheck
                            // The list's Space ticks the current row.
                            focusPolicy: Qt.NoFocus
                            Accessible.name: row.name
                            checked: row.selected
                            onToggled: browser.toggle(row.path)
                        }
                        AppIcon {
                            visible: row.isDir && !row.canCheck
                            glyph: "chevron_right"
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            visible: !page.filesMode || browser.multipleSelection
            color: AppTheme.surface
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8
                Label {
                    objectName: "selectedCountLabel"
                    visible: page.filesMode && !page.importChooser
                    text: App.strings.nSelected(browser.selectedCount)
                    color: AppTheme.onSurfaceVariant
                }
                Item { Layout.fillWidth: true }
                AppButton {
                    objectName: "chooseThisFolder"
                    visible: !page.filesMode
                    kind: "filled"
                    text: App.strings.chooseThisFolder
                    onClicked: page.finish({ paths: [browser.currentFolder] })
                }
                AppButton {
                    objectName: "importButton"
                    visible: page.filesMode
                    kind: page.importChooser ? "tonal" : "filled"
                    enabled: browser.selectedCount > 0
                    text: (page.mediaMode ? App.strings.attach : App.strings.importAction) + " (" + browser.selectedCount + ")"
                    onClicked: page.confirm(false)
                }
                AppButton {
                    objectName: "moveButton"
                    visible: page.filesMode && page.importChooser
                    kind: "filled"
                    enabled: browser.selectedCount > 0
                    text: App.strings.move + " (" + browser.selectedCount + ")"
                    onClicked: page.confirm(true)
                }
            }
        }
    }
}
