import QtQuick
import QtQuick.Controls
import Tolvane

// "/pro": the professional access, which on the desktop leads to the partner's site in the
// browser. Closing it returns to the about screen.
AppPage {
    id: page
    objectName: "resellerLoginScreen"

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    header: AppBar {
        title: App.strings.accessPro
        showBack: true
        backGlyph: "close"
        backTooltip: App.strings.closeAction
        onBackClicked: App.router.go("/about")
    }

    ResellerBrowserFallback {
        id: fallback
        anchors.fill: parent
        address: App.reseller.aboutUri
    }

    Component.onCompleted: fallback.button.forceActiveFocus()
}
