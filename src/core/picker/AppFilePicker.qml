pragma Singleton
import QtQuick
import Tolvane

// The one way to choose files or a folder: the in-app file browser, shown over the whole frame
// in the application's theme and language (the platform's dialog follows neither).
QtObject {
    id: picker
    // Set by the frame: the page stack that covers it.
    property var host: null

    // mode: "directory", "files", "imageFiles" or "mediaFiles". Resolves with the chosen paths
    // (empty when cancelled).
    function pick(context, mode, title, options) {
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

    property Component _browserComponent: null
}
