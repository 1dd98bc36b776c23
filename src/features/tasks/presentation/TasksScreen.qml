import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/task": every task of the workspace with its progress; in edit mode, new and delete.
AppPage {
    id: page
    objectName: "tasksScreen"
    readonly property alias model: taskList

    function open(id) {
        App.router.push(App.router.taskEditRoute(id))
    }
    function confirmDelete(id, title) {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.delete, App.strings.deleteTaskQuestion,
                                  { message: title || App.strings.untitledTask, destructive: true })
            .then(ok => { if (ok) taskList.deleteTask(id) })
    }

    TaskListModel {
        id: taskList
        tasks: App.tasks
        onCreated: id => page.open(id)
        onFailed: kind => { Ui.clearSnacks(); Ui.showSnack(App.strings.errorText(kind)) }
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }
    // The editor returns here: what it saved shows at once.
    StackView.onActivated: taskList.reload()
    onVisibleChanged: if (visible) taskList.reload()

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    header: AppBar {
        title: App.strings.tasks
        showBack: true
        onBackClicked: App.router.go("/menu")
        EditModeButton { visible: taskList.hasWorkspace }
    }

    EmptyState {
        objectName: "tasksEmpty"
        anchors.fill: parent
        visible: !taskList.hasWorkspace || (!taskList.loading && taskList.count === 0)
        glyph: taskList.hasWorkspace ? "checklist" : "folder_off"
        title: taskList.hasWorkspace ? App.strings.noTasks : App.strings.needWorkspace
    }

    ListView {
        id: list
        objectName: "taskList"
        anchors.fill: parent
        anchors.margins: 16
        visible: taskList.count > 0
        spacing: 8
        clip: true
        bottomMargin: 88
        model: taskList
        delegate: AbstractButton {
            id: card
            required property string taskId
            required property string title
            required property int total
            required property int done
            objectName: "taskCard"
            width: ListView.view.width
            // The card opens its task, from the mouse, Space or Enter; screen readers hear its
            // title and progress.
            focusPolicy: Qt.StrongFocus
            Accessible.name: taskTitle.text + (total > 0 ? ", " + taskCount.text : "")
            onClicked: page.open(card.taskId)
            padding: 0
            background: Rectangle {
                objectName: "taskCardFocus"
                radius: AppTheme.cardRadius
                color: "transparent"
                border.width: 2
                border.color: AppTheme.primary
                visible: card.visualFocus
                z: 1
            }
            contentItem: AppCard {
                padding: 16
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Label {
                            id: taskTitle
                            objectName: "taskTitle"
                            Layout.fillWidth: true
                            text: card.title.length > 0 ? card.title : App.strings.untitledTask
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            font.pixelSize: 16
                            font.weight: AppTheme.titleWeight
                            color: AppTheme.onSurface
                        }
                        ProgressBar {
                            objectName: "taskProgress"
                            visible: card.total > 0
                            Layout.fillWidth: true
                            value: card.total > 0 ? card.done / card.total : 0
                        }
                        Label {
                            id: taskCount
                            objectName: "taskCount"
                            visible: card.total > 0
                            text: card.done + "/" + card.total
                            color: AppTheme.onSurfaceVariant
                        }
                    }
                    AppBarAction {
                        objectName: "deleteTask"
                        visible: App.editMode.enabled
                        glyph: "bin"
                        tip: App.strings.delete
                        icon.color: AppTheme.error
                        onClicked: page.confirmDelete(card.taskId, card.title)
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "newTaskButton"
        FocusRing { radius: 19 }
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: taskList.hasWorkspace && App.editMode.enabled
        height: 56
        radius: 16
        leftPadding: 20
        rightPadding: 24
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
        icon.color: AppTheme.onPrimaryContainer
        text: App.strings.newTask
        Material.background: AppTheme.primaryContainer
        Material.foreground: AppTheme.onPrimaryContainer
        onClicked: taskList.createTask()
    }
}
