import QtQuick
import Tolvane

// The clean dialog as a call: what the BlanqoFlow singleton hands the screens.
QtObject {
    readonly property Component _dialog: Qt.createComponent("BlanqoCleanDialog.qml")

    // Resolves with {copied, replaced} when something was saved, else with undefined.
    function showBlanqoCleanFlow(context, folder, paths) {
        return Dialogs.showAppDialog(context, _dialog, { folder: folder || "", paths: Array.from(paths || []) })
            .then(value => value && value.copied + value.replaced > 0
                  ? { copied: value.copied, replaced: value.replaced } : undefined)
    }
}
