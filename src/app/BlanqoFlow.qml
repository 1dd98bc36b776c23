pragma Singleton
import QtQuick

// The screens' way into the cleaner's clean dialog:
// BlanqoFlow.showBlanqoCleanFlow(context, folder, paths). The flow belongs to the cleaner and is
// loaded by URL when first needed (a second singleton importing the module makes an import cycle).
QtObject {
    id: blanqo
    property QtObject _flow: null
    // Tests stand in for the dialog here; same arguments and result.
    property var run: function (context, folder, paths) {
        return blanqo._load().showBlanqoCleanFlow(context, folder, paths)
    }

    function _load() {
        if (!_flow) {
            const component = Qt.createComponent("../features/cleaner/presentation/BlanqoCleanFlow.qml")
            if (component.status === Component.Error)
                throw new Error(component.errorString())
            _flow = component.createObject(blanqo)
        }
        return _flow
    }

    // Resolves with {copied, replaced}, or undefined when nothing was saved.
    function showBlanqoCleanFlow(context, folder, paths) {
        try {
            return Promise.resolve(blanqo.run(context, folder, paths))
        } catch (error) {
            return Promise.reject(error)
        }
    }
}
