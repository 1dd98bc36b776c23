import QtQuick
import QtQuick.Dialogs
import Tolvane

// Asks for a folder and makes it the workspace; when the folder cannot be used, offers the
// application's own folder in a message that stays until dismissed.
Item {
    id: picker
    property bool pending: false

    function pick(title) {
        dialog.title = title
        dialog.open()
    }

    FolderDialog {
        id: dialog
        onAccepted: {
            picker.pending = true
            App.workspace.chooseRoot(selectedFolder.toString())
        }
    }

    Connections {
        target: App.workspace
        enabled: picker.pending
        function onRootChosen(ok) {
            picker.pending = false
            if (!ok) {
                Ui.clearSnacks()
                Ui.showSnack(App.strings.storageDenied, App.strings.useAppFolder,
                             function() { App.workspace.chooseAppFolder() }, true)
            }
        }
        function onErrorOccurred(message) {
            picker.pending = false
            Ui.showSnack(App.strings.genericError)
        }
    }
}
