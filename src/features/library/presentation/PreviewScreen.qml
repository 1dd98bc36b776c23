import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/preview?path=…": a file of the library on its own page, paging sideways through the media of
// its folder (in the browse sort and filter) or through the list the search handed over. Pictures
// zoom, videos play, other files open in their application.
AppPage {
    id: page
    objectName: "previewScreen"
    readonly property alias items: previewModel
    readonly property alias pager: pager
    property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property bool narrow: windowWidth < 700
    readonly property bool zoomed: pager.currentItem !== null && pager.currentItem.zoomed
    // The page on show, between two pages while a swipe runs.
    readonly property real pagePosition: pager.width > 0 ? (pager.contentX - pager.originX) / pager.width
                                                         : pager.currentIndex
    readonly property string currentPath: previewModel.currentPath
    readonly property string currentKind: previewModel.currentKind
    readonly property bool isMedia: currentKind === "image" || currentKind === "video"
    // Set once the first page was placed without animation.
    property bool settled: false
    property bool instant: true
    readonly property int maximumDots: 9

    function say(text) {
        Ui.clearSnacks()
        if (text) Ui.showSnack(text)
    }
    function close() {
        if (!App.router.pop())
            App.router.go("/")
    }
    // Without the turning animation: the list moved under the page on show.
    function jump(index) {
        if (index < 0 || index >= pager.count) return
        instant = true
        pager.currentIndex = index
        pager.positionViewAtIndex(index, ListView.Beginning)
        instant = false
        settled = true
    }
    function turnTo(index) {
        if (index < 0 || index >= pager.count || index === pager.currentIndex) return
        if (pager.currentItem) pager.currentItem.resetZoom()
        pager.currentIndex = index
    }
    function previous() { turnTo(pager.currentIndex - 1) }
    function next() { turnTo(pager.currentIndex + 1) }

    function copyCurrent() {
        if (isMedia) previewModel.copy(currentPath)
    }
    function shareOrOpen(control) {
        if (currentKind === "image") Sharing.shareWithFeedback(control, [currentPath], "")
        else previewModel.openExternally(currentPath)
    }
    function deleteCurrent() {
        if (pager.count === 0 || previewModel.deleting) return
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.delete, App.strings.deleteTitle,
                                  { message: App.strings.deleteMessage, destructive: true })
            .then(ok => { if (ok) previewModel.deleteCurrent() })
    }

    // The dots on show: at most `maximum`, a window that starts half of them before the rounded
    // page, kept inside the list. Returns {start, count}.
    function dotWindow(count, position, maximum) {
        const shown = Math.min(count, maximum)
        const start = Math.max(0, Math.min(count - shown, Math.round(position) - Math.floor(shown / 2)))
        return { start: start, count: shown }
    }
    // How much dot `index` stands for the page: 1 on it, 0 from a page away.
    function dotAmount(position, index) {
        return Math.max(0, Math.min(1, 1 - Math.abs(position - index)))
    }
    function blend(from, to, amount) {
        return Qt.rgba(from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
                       from.b + (to.b - from.b) * amount, from.a + (to.a - from.a) * amount)
    }

    PreviewModel {
        id: previewModel
        library: App.library
        controller: App.libraryController
        strings: App.strings
        paths: Array.isArray(page.routeExtra) || (page.routeExtra && page.routeExtra.length !== undefined)
               ? page.routeExtra : []
        path: page.routeQuery.path || ""
        onJumpRequested: index => page.jump(index)
        onCloseRequested: page.close()
        onMessage: text => page.say(text)
    }

    Component.onCompleted: {
        jump(previewModel.currentIndex)
        settled = true
    }

    Shortcut {
        id: previousShortcut
        sequence: "Left"
        enabled: page.visible && !page.zoomed
        onActivated: page.previous()
    }
    Shortcut {
        id: nextShortcut
        sequence: "Right"
        enabled: page.visible && !page.zoomed
        onActivated: page.next()
    }
    Shortcut {
        id: deleteShortcut
        sequence: StandardKey.Delete
        enabled: page.visible && pager.count > 0
        onActivated: page.deleteCurrent()
    }
    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: page.visible && page.isMedia
        onActivated: page.copyCurrent()
    }
    Shortcut {
        sequences: [StandardKey.ZoomIn, "Ctrl+="]
        enabled: page.visible && pager.currentItem !== null && pager.currentItem.zoomable
        onActivated: pager.currentItem.zoomIn()
    }
    Shortcut {
        sequences: [StandardKey.ZoomOut]
        enabled: page.visible && pager.currentItem !== null && pager.currentItem.zoomable
        onActivated: pager.currentItem.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        enabled: page.visible && page.zoomed
        onActivated: pager.currentItem.resetZoom()
    }
    // Escape lets go of the zoom first, then leaves.
    Shortcut {
        sequence: "Escape"
        enabled: page.visible
        onActivated: page.zoomed ? pager.currentItem.resetZoom() : page.close()
    }

    header: AppBar {
        objectName: "previewBar"
        showBack: true
        onBackClicked: page.close()
        titleItem: Component {
            ColumnLayout {
                spacing: 0
                Label {
                    objectName: "previewTitle"
                    Layout.fillWidth: true
                    text: previewModel.currentName
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: 18
                    font.weight: AppTheme.titleWeight
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "previewPosition"
                    visible: pager.count > 1
                    text: (pager.currentIndex + 1) + " / " + pager.count
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
            }
        }

        AppBarAction {
            objectName: "previewCopy"
            visible: page.isMedia
            glyph: "copy"
            tip: App.strings.copy
            onClicked: page.copyCurrent()
        }
        AppBarAction {
            id: shareButton
            objectName: "previewShareOrOpen"
            visible: pager.count > 0
            enabled: page.currentKind !== "image" || !Sharing.busy
            glyph: page.currentKind === "image" ? "share" : "north_east"
            tip: page.currentKind === "image" ? App.strings.share : App.strings.open
            onClicked: page.shareOrOpen(shareButton)
        }
        AppBarAction {
            objectName: "previewDelete"
            visible: pager.count > 0
            enabled: !previewModel.deleting
            glyph: "bin"
            tip: App.strings.delete
            shortcutText: deleteShortcut.nativeText
            onClicked: page.deleteCurrent()
        }
    }

    ListView {
        id: pager
        objectName: "previewPager"
        anchors.fill: parent
        // The dots have their own strip, so that they never cover a player's controls.
        anchors.bottomMargin: dots.visible ? 32 : 0
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: width
        highlightMoveDuration: page.instant ? 0 : 250
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        // Swiping pans the picture instead while it is zoomed.
        interactive: !page.zoomed && count > 1
        keyNavigationEnabled: false
        // The pages on both sides are built ahead, so that their pictures decode before they show.
        cacheBuffer: Math.max(0, width * 2)
        model: previewModel
        onCurrentIndexChanged: if (page.settled) previewModel.currentIndex = currentIndex

        delegate: PreviewPage {
            width: pager.width
            height: pager.height
            narrow: page.narrow
            current: ListView.isCurrentItem
            onFavoriteRequested: previewModel.toggleFavorite(index)
            onSelectRequested: previewModel.toggleSelected(path)
            onShareRequested: control => Sharing.shareWithFeedback(control, [path], "")
            onOpenRequested: previewModel.openExternally(path)
        }
    }

    // Previous and Next at the edges of wide windows.
    RoundButton {
        objectName: "previewPrevious"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: !page.narrow && pager.count > 1 && pager.currentIndex > 0
        width: 48
        height: 48
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/chevron_left.svg"
        icon.color: AppTheme.onSurface
        Material.background: AppTheme.surfaceContainerHighest
        // The arrow keys page already; Tab does not stop here.
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: App.strings.previous + " (" + previousShortcut.nativeText + ")"
        Accessible.name: App.strings.previous
        onClicked: page.previous()
    }
    RoundButton {
        objectName: "previewNext"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: !page.narrow && pager.count > 1 && pager.currentIndex < pager.count - 1
        width: 48
        height: 48
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/chevron_right.svg"
        icon.color: AppTheme.onSurface
        Material.background: AppTheme.surfaceContainerHighest
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: App.strings.next + " (" + nextShortcut.nativeText + ")"
        Accessible.name: App.strings.next
        onClicked: page.next()
    }

    // The page dots, on a dark pill so that they show in either theme.
    Rectangle {
        id: dots
        objectName: "previewDots"
        readonly property var window: page.dotWindow(pager.count, page.pagePosition, page.maximumDots)
        visible: pager.count > 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        width: dotRow.width + 16
        height: 19
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.35)
        Row {
            id: dotRow
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: dots.window.count
                Rectangle {
                    required property int index
                    readonly property int dotPage: dots.window.start + index
                    readonly property real amount: page.dotAmount(page.pagePosition, dotPage)
                    objectName: "previewDot"
                    anchors.verticalCenter: parent.verticalCenter
                    height: 7
                    width: 7 + 9 * amount
                    radius: 3.5
                    color: page.blend(Qt.rgba(1, 1, 1, 0.5), AppTheme.primary, amount)
                }
            }
        }
    }
}
