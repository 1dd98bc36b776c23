pragma Singleton
import QtQuick

// The screens' one way to share: Sharing.shareWithFeedback(control, paths, text). The flow lives
// in ShareFlow.qml, loaded by URL: a second singleton importing the module makes an import cycle.
QtObject {
    id: sharing
    readonly property QtObject flow: Qt.createComponent("ShareFlow.qml").createObject(sharing)
    // True from a request to its last message, so a screen can disable its button.
    readonly property bool busy: flow ? flow.busy : false

    function shareWithFeedback(context, paths, text) {
        return flow.shareWithFeedback(context, paths, text)
    }
}
