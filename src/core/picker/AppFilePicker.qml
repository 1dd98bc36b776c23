pragma Singleton
import QtQuick
import QtQuick.Dialogs
import Tolvane

// The one way to choose files or a folder. Images and media go to the platform's file
// dialog; folders and imports to the in-app file browser, shown over the whole frame.
QtObject {
    id: picker
    // Set by the frame: the page stack that covers it.
    property var host: null

    readonly property var mediaExtensions: ["jpg", "jpeg", "png", "webp", "gif", "bmp", "heic", "heif",
        "svg", "tiff", "tif", "avif", "ico", "mp4", "mov", "webm", "avi", "mkv", "m4v", "pdf"]

    // mode: "directory", "files", "imageFiles" or "mediaFiles". Resolves with the chosen paths
    // (empty when cancelled).
    function pick(context, mode, title, options) {
        if (mode === "imageFiles" || mode === "mediaFiles")
            return _platformDialog(context, mode, title)
        return _browse(mode, title, (options || {}).initialDirectory, false)
            .then(result => result ? result.paths : [])
    }

    // Resolves with { move, paths }; closing gives { move: false, paths: [] }.
    function pickForImport(context, title) {
        return _browse("files", title, undefined, true)
            .then(result => result || { move: false, paths: [] })
    }

    function _browse(mode, title, initialDirectory, importFlag) {
        return new Promise(resolve => {
            if (!host) { resolve(null); return }
            // Loaded by URL: a singleton that names module types makes a cyclic import.
            if (!_browserComponent)
                _browserComponent = Qt.createComponent("qrc:/qt/qml/Tolvane/core/picker/FileBrowserScreen.qml")
            const page = host.push(_browserComponent, {
                mode: mode, heading: title, initialDirectory: initialDirectory || "", importChooser: importFlag
            })
            page.finished.connect(result => {
                // StackView never pops its last page: clear instead.
                if (host.depth > 1) host.pop(); else host.clear()
                resolve(result)
            })
        })
    }

    function _platformDialog(context, mode, title) {
        return new Promise(resolve => {
            const filters = mode === "imageFiles"
                ? [App.strings.images + " (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic *.heif *.svg *.tiff *.tif *.avif *.ico)"]
                : [App.strings.mediaFilter + " (" + mediaExtensions.map(e => "*." + e).join(" ") + ")"]
            const dialog = dialogComponent.createObject(context, { title: title, nameFilters: filters })
            dialog.accepted.connect(() => {
                const paths = []
                for (const url of dialog.selectedFiles) {
                    // Entries without a file path (content URIs) are dropped.
                    const path = App.localFilePath(url)
                    if (path) paths.push(path)
                }
                dialog.destroy()
                resolve(paths)
            })
            dialog.rejected.connect(() => { dialog.destroy(); resolve([]) })
            dialog.open()
        })
    }

    property Component _browserComponent: null
    readonly property Component dialogComponent: Component {
        FileDialog { fileMode: FileDialog.OpenFiles }
    }
}
