import QtQuick
import Tolvane

// Asks for a folder and makes it the workspace; when the folder cannot be used, offers the
// application's own folder in a message that stays until dismissed.
Item {
    id: picker
    property bool pending: false

    function pick(title) {
        AppFilePicker.pick(picker, "directory", title, {}).then(paths => {
            if (!paths || paths.length === 0) return
            picker.pending = true
            App.workspace.chooseRoot(paths[0])
        })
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
