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
        delegate: AppCard {
            id: card
            required property string taskId
            required property string title
            required property int total
            required property int done
            objectName: "taskCard"
            width: ListView.view.width
            padding: 16
            RowLayout {
                anchors.fill: parent
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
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
                        objectName: "taskCount"
                        visible: card.total > 0
                        text: card.done + "/" + card.total
                        color: AppTheme.onSurfaceVariant
                    }
                }
                ToolButton {
                    objectName: "deleteTask"
                    visible: App.editMode.enabled
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/bin.svg"
                    icon.color: AppTheme.error
                    ToolTip.visible: hovered
                    ToolTip.text: App.strings.delete
                    onClicked: page.confirmDelete(card.taskId, card.title)
                }
            }
            TapHandler { onTapped: page.open(card.taskId) }
        }
    }

    RoundButton {
        objectName: "newTaskButton"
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
