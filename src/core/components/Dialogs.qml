pragma Singleton
import QtQuick

// Opens dialogs over the window of `context` (any item of the calling screen). Each function
// returns a Promise of the value the dialog closed with.
QtObject {
    id: dialogs

    // Loaded by URL: naming the module's own types here makes a singleton import cycle.
    readonly property Component _confirm: Qt.createComponent("ConfirmDialog.qml")
    readonly property Component _prompt: Qt.createComponent("TextPromptDialog.qml")

    // `component` builds an AppDialog; resolves with the value given to its done(), or undefined.
    function showAppDialog(context, component, properties) {
        return new Promise((resolve, reject) => {
            if (component.status === Component.Error) {
                reject(new Error(component.errorString()))
                return
            }
            const dialog = component.createObject(context, properties || {})
            if (!dialog) {
                reject(new Error("dialog could not be created"))
                return
            }
            dialog.finished.connect((value) => {
                resolve(value)
                // Deferred: the dialog may be in the middle of its own close.
                if (dialog.visible === false) dialog.destroy()
            })
            dialog.open()
        })
    }

    // Resolves true only when the confirm button was pressed.
    function showConfirmDialog(context, cancelLabel, confirmLabel, title, options) {
        const o = options || {}
        const props = {
            title: title || "",
            cancelLabel: cancelLabel,
            confirmLabel: confirmLabel,
            message: o.message || "",
            destructive: !!o.destructive
        }
        if (o.confirmKey) props.confirmKey = o.confirmKey
        return showAppDialog(context, _confirm, props).then((value) => value === true)
    }

    // Resolves with the field's text (untrimmed), or undefined when dismissed.
    function showTextPromptDialog(context, cancelLabel, confirmLabel, fieldLabel, title, options) {
        const o = options || {}
        const props = {
            title: title || "",
            cancelLabel: cancelLabel,
            confirmLabel: confirmLabel,
            fieldLabel: fieldLabel || "",
            initialValue: o.initialValue !== undefined && o.initialValue !== null ? String(o.initialValue) : "",
            hint: o.hint || ""
        }
        return showAppDialog(context, _prompt, props)
            .then((value) => typeof value === "string" ? value : undefined)
    }
}
