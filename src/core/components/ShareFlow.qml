import QtQuick
import Tolvane

// The sharing flow behind the Sharing singleton: checks and sorts through ShareCenter, asks which
// kind to share when images and videos are mixed, and reports the outcome in a snack.
QtObject {
    id: sharing

    // True from the request to the last message, so a screen can disable its button.
    readonly property bool busy: _flows > 0 || ShareCenter.busy
    property int _flows: 0
    // Parent of the dialogs this flow opens: the context of the last request.
    property Item _host: null

    // Shows our own share sheet where the system has none; resolves with "success" when the
    // user took an action and "dismissed" otherwise. Tests stand in for the user here.
    property var showSheet: function (context, files, text, title) {
        return Dialogs.showAppDialog(context, sharing._sheet, { title: title, files: files, text: text })
            .then(value => value === "success" ? "success" : "dismissed")
    }
    // Resolves with "images", "videos", or undefined when cancelled.
    property var chooseKind: function (context) {
        return Dialogs.showAppDialog(context, sharing._mixed, {})
    }

    readonly property Component _sheet: Qt.createComponent("ShareDialog.qml")
    readonly property Component _mixed: Qt.createComponent("ShareMixedSheet.qml")

    readonly property Connections _requests: Connections {
        target: ShareCenter
        function onSheetRequested(request, files, text, title) {
            Promise.resolve()
                .then(() => sharing.showSheet(sharing._host, files, text, title))
                .then(status => ShareCenter.answerSheet(request, status),
                      error => {
                          console.warn("share sheet:", error)
                          ShareCenter.answerSheet(request, "error")
                      })
        }
    }

    // `context`: the control that started the share; the system anchors its sheet there.
    function shareWithFeedback(context, paths, text) {
        const origin = _originOf(context)
        const list = paths ? Array.from(paths) : []
        const body = text || ""
        _host = context
        _flows += 1
        const end = () => { _flows -= 1 }
        return _share(list, body, origin)
            .then(first => {
                if (first.outcome !== "mixedMediaNeedsChoice")
                    return first
                return Promise.resolve(chooseKind(context)).then(kind => {
                    if (kind !== "images" && kind !== "videos") {
                        _say(App.strings.shareCancelled)
                        return null
                    }
                    _say(App.strings.shareMixedSeparately)
                    return _share(kind === "images" ? first.images : first.videos, body, origin)
                        .then(second => {
                            second.skipped += first.skipped
                            return second
                        })
                })
            })
            .then(result => { if (result) _report(result) },
                  error => {
                      console.warn("sharing:", error)
                      _say(App.strings.shareFailed)
                  })
            .then(end, end)
    }

    function _share(paths, text, origin) {
        return new Promise(resolve => ShareCenter.shareContent(paths, text, App.strings.share, origin, resolve))
    }

    // The control's rectangle on the screen, once it has been laid out.
    function _originOf(context) {
        if (!context || !context.mapToGlobal || !(context.width > 0) || !(context.height > 0))
            return null
        const corner = context.mapToGlobal(0, 0)
        return Qt.rect(corner.x, corner.y, context.width, context.height)
    }

    function _say(text) {
        Ui.clearSnacks()
        Ui.showSnack(text)
    }

    function _report(result) {
        switch (result.outcome) {
        case "success":
            if (result.skipped > 0) _say(App.strings.shareSomeMediaSkipped)
            break
        case "dismissed": _say(App.strings.shareCancelled); break
        case "noContent": _say(App.strings.shareNothingToShare); break
        case "noValidFiles": _say(App.strings.shareNoValidFiles); break
        case "failure": _say(App.strings.shareFailed); break
        }
    }
}
