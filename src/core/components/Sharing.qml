pragma Singleton
import QtQuick

// The screens' one way to share: Sharing.shareWithFeedback(control, paths, text). The flow lives
// in ShareFlow.qml, loaded by URL (a second singleton importing the module makes an import cycle)
// and only when first needed, never while a screen evaluates its bindings.
QtObject {
    id: sharing
    property QtObject _flow: null
    // True from a request to its last message, so a screen can disable its button.
    readonly property bool busy: _flow ? _flow.busy : false

    function flow() {
        if (!_flow) {
            const component = Qt.createComponent("ShareFlow.qml")
            if (component.status === Component.Error)
                throw new Error(component.errorString())
            _flow = component.createObject(sharing)
        }
        return _flow
    }
    function shareWithFeedback(context, paths, text) {
        return flow().shareWithFeedback(context, paths, text)
    }
}
