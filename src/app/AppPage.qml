import QtQuick
import QtQuick.Controls
import Tolvane

// Base of every routed screen: the router hands it the location it shows.
Page {
    property string pageKey
    property string routePath
    property var routeQuery: ({})
    property var routeExtra
    // False while the page has nothing of its own to show yet (a listing being read).
    property bool contentShown: true
    // True when the screen answers Ctrl+F itself (a search field, the library's search action).
    property bool handlesFind: false
    background: Rectangle { color: AppTheme.background }
    // Screen readers announce a page by its title: the bar's, unless the screen gives its own.
    title: header && header.title !== undefined ? header.title : ""
    // A screen without a title of its own (one that holds a titled page) is no extra level.
    Accessible.ignored: title === ""
}
