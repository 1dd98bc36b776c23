import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/trash": one card per trashed item, newest first, each restored or deleted for good (without
// asking); "Empty trash" asks first and shows its progress. Arrow keys move between cards,
// Tab reaches their buttons.
AppPage {
    id: page
    objectName: "trashScreen"
    readonly property alias trash: trashModel
    readonly property alias actions: libraryActions

    function confirmEmpty() {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.emptyTrash, App.strings.emptyTrashTitle,
                                  { message: App.strings.emptyTrashMessage, destructive: true })
            .then(ok => { if (ok) libraryActions.emptyTrash() })
    }

    TrashModel {
        id: trashModel
        library: App.library
    }

    LibraryActions {
        id: libraryActions
        controller: App.libraryController
        strings: App.strings
        onMessage: text => {
            Ui.clearSnacks()
            Ui.showSnack(text)
        }
    }

    StackView.onActivated: list.forceActiveFocus()
    Component.onCompleted: list.forceActiveFocus()

    header: AppBar {
        objectName: "trashBar"
        // Back where the user came from, home when reached from the rail.
        showBack: true
        onBackClicked: App.router.handleSystemBack()
        title: App.strings.trash
        AppButton {
            objectName: "emptyTrashButton"
            visible: trashModel.count > 0
            enabled: libraryActions.pending === 0
            kind: "text"
            destructive: true
            text: App.strings.emptyTrash
            onClicked: page.confirmEmpty()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        LibraryActionProgress {
            Layout.fillWidth: true
            actions: libraryActions
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: trashModel.loading
                visible: running
            }
            Label {
                objectName: "trashError"
                anchors.centerIn: parent
                visible: trashModel.failed
                text: App.strings.genericError
                color: AppTheme.onSurfaceVariant
            }
            EmptyState {
                objectName: "trashEmpty"
                anchors.fill: parent
                visible: !trashModel.loading && !trashModel.failed && trashModel.count === 0
                glyph: "bin"
                title: App.strings.trash
                message: App.strings.trashEmpty
            }

            ListView {
                id: list
                objectName: "trashList"
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: trashModel.count > 0
                clip: true
                spacing: 8
                bottomMargin: 24
                model: trashModel
                reuseItems: true
                keyNavigationEnabled: true
                focus: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                onCurrentIndexChanged: if (activeFocus && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                delegate: TrashEntryCard {
                    current: ListView.isCurrentItem && list.activeFocus
                    onRestoreClicked: libraryActions.restoreFromTrash(trashId)
                    onDeleteClicked: libraryActions.deleteForever(trashId)
                }
            }
        }
    }
}
