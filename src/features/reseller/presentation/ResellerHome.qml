import QtQuick
import QtQuick.Controls
import Tolvane

// "/" in the reseller mode: the title with the mode badge, sign-out and the way to the
// partner's site. Nothing of the library is read here.
AppPage {
    id: page
    objectName: "resellerHome"

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    function signOut() {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.resellerSignOut,
                                  App.strings.resellerSignOutTitle,
                                  { message: App.strings.resellerSignOutBody, confirmKey: "signOutConfirm" })
            .then((confirmed) => { if (confirmed) App.reseller.signOut() })
    }

    // The link handler has switched to this mode already; the browser keeps opening the home
    // page on the desktop, so the link is only consumed.
    function takePending() {
        if (App.reseller.pending.isSet) App.reseller.pending.take()
    }
    Connections {
        target: App.reseller.pending
        function onChanged() { page.takePending() }
    }
    Component.onCompleted: {
        takePending()
        fallback.button.forceActiveFocus()
    }

    header: AppBar {
        titleItem: Component { AppHeaderTitle {} }
        AppBarAction {
            objectName: "resellerSignOutButton"
            glyph: "logout"
            tip: App.strings.resellerSignOut
            onClicked: page.signOut()
        }
    }

    ResellerBrowserFallback {
        id: fallback
        anchors.fill: parent
        address: App.reseller.homeUri
    }
}
