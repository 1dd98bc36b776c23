import QtQuick
import QtQuick.Controls
import Tolvane

// A picture drawn to fit inside its box, zoomed with the wheel, a pinch or a double tap and
// panned while zoomed. It is decoded off the UI thread at the size it is shown; while zoomed, a
// sharper copy decoded at the zoomed size replaces it once ready.
Item {
    id: root
    property string path
    // Narrow windows: the box is the whole item, and a double tap or a long press is handed to
    // the owner (doubleTapped, longPressed) instead of zooming.
    property bool narrow: false
    // The file's modification time: a changed file gets a new cache entry.
    property date modified
    readonly property real zoom: _zoom
    readonly property bool zoomed: _zoom > 1.05
    readonly property bool ready: picture.status === Image.Ready
    readonly property bool failed: picture.status === Image.Error
    readonly property real maximumZoom: 6
    signal doubleTapped()
    signal longPressed()

    // Screen readers name the picture by its file, and their activation does what a double click
    // does at its centre.
    Accessible.role: Accessible.Graphic
    Accessible.name: String(path).split(/[\\/]/).pop()
    Accessible.onPressAction: {
        if (narrow) doubleTapped()
        else if (zoomed) resetZoom()
        else zoomTo(2.5)
    }

    property real _zoom: 1
    // Decoded sizes grow in steps, so that small changes of the window keep the decoded picture.
    readonly property int _step: 256
    readonly property real _dpr: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property url _source: path ? App.fileUrl(path) + (modified.getTime() > 0 ? "?v=" + modified.getTime() : "") : ""

    // The picture's size at zoom 1, fitted in the box; panning stops at the picture's edges.
    readonly property real _aspect: picture.implicitHeight > 0 ? picture.implicitWidth / picture.implicitHeight
                                                               : box.width / Math.max(1, box.height)
    readonly property real _fitWidth: Math.min(box.width, box.height * _aspect)
    readonly property real _fitHeight: _fitWidth / Math.max(0.0001, _aspect)

    function _clamp(value, low, high) { return Math.max(low, Math.min(high, value)) }
    function _decodeSize(length) { return Math.ceil(length * _dpr / _step) * _step }

    // Zooms to `value` keeping the content point under `center` (item coordinates) in place.
    function zoomTo(value, center) {
        const z = _clamp(value, 1, maximumZoom)
        const c = center !== undefined ? center : Qt.point(flick.width / 2, flick.height / 2)
        flick.resizeContent(Math.max(box.width, _fitWidth * z), Math.max(box.height, _fitHeight * z),
                            Qt.point(c.x + flick.contentX, c.y + flick.contentY))
        _zoom = z
        flick.returnToBounds()
        if (zoomed) detailTimer.restart()
    }
    function zoomIn() { zoomTo(_zoom * 1.25) }
    function zoomOut() { zoomTo(_zoom / 1.25) }
    function resetZoom() {
        _zoom = 1
        detail.wanted = Qt.size(0, 0)
        flick.contentX = 0
        flick.contentY = 0
        flick.contentWidth = box.width
        flick.contentHeight = box.height
    }

    Item {
        id: box
        anchors.centerIn: parent
        width: root.narrow ? root.width
                           : Math.min(root.width, root._clamp(root.width * 0.92, 640, 1280))
        height: root.narrow ? root.height
                            : Math.min(root.height, root._clamp(root.height * 0.9, 420, 900))
        onWidthChanged: root.resetZoom()
        onHeightChanged: root.resetZoom()

        Flickable {
            id: flick
            anchors.fill: parent
            clip: root.zoomed
            // Not zoomed, drags go to the owner (the pages swipe).
            interactive: root.zoomed
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: box.width
            contentHeight: box.height

            PinchArea {
                id: pinch
                width: Math.max(flick.contentWidth, flick.width)
                height: Math.max(flick.contentHeight, flick.height)
                property real startZoom: 1
                onPinchStarted: startZoom = root._zoom
                onPinchUpdated: pinch => root.zoomTo(startZoom * pinch.scale,
                                                     Qt.point(pinch.center.x - flick.contentX, pinch.center.y - flick.contentY))
                onPinchFinished: flick.returnToBounds()

                Image {
                    id: picture
                    objectName: "zoomablePicture"
                    x: (flick.contentWidth - width) / 2
                    y: (flick.contentHeight - height) / 2
                    width: root._fitWidth * root._zoom
                    height: root._fitHeight * root._zoom
                    source: root._source
                    sourceSize: box.width > 0 && box.height > 0
                                ? Qt.size(root._decodeSize(box.width), root._decodeSize(box.height))
                                : undefined
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    autoTransform: true
                    cache: true
                    smooth: true
                    visible: status === Image.Ready && !(detail.visible)
                }
                Image {
                    id: detail
                    // Decoded once the zoom settles, at the zoomed size.
                    property size wanted: Qt.size(0, 0)
                    anchors.fill: picture
                    source: root.zoomed && wanted.width > 0 ? root._source : ""
                    sourceSize: wanted
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    autoTransform: true
                    cache: false
                    smooth: true
                    visible: root.zoomed && status === Image.Ready
                }
                Timer {
                    id: detailTimer
                    interval: 200
                    // Bounded, so that a huge picture zoomed far never takes hundreds of megabytes.
                    onTriggered: {
                        const scale = Math.min(1, 4096 / Math.max(picture.width, picture.height) / root._dpr)
                        detail.wanted = Qt.size(root._decodeSize(picture.width * scale),
                                                root._decodeSize(picture.height * scale))
                    }
                }

                // A mouse area rather than handlers: double clicks arrive as such from every source,
                // and the pages still swipe, since the list takes a drag from it.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onDoubleClicked: mouse => {
                        if (root.narrow) {
                            root.doubleTapped()
                            return
                        }
                        if (root.zoomed) root.resetZoom()
                        else root.zoomTo(2.5, Qt.point(mouse.x - flick.contentX, mouse.y - flick.contentY))
                    }
                    onPressAndHold: if (root.narrow) root.longPressed()
                    onWheel: wheel => {
                        const steps = wheel.angleDelta.y / 120
                        if (steps === 0) {
                            wheel.accepted = false
                            return
                        }
                        root.zoomTo(root._zoom * Math.pow(1.2, steps),
                                    Qt.point(wheel.x - flick.contentX, wheel.y - flick.contentY))
                    }
                }
            }
        }
    }

    // Built only when needed: pages are built ahead while paging, and every item counts.
    Loader {
        anchors.centerIn: parent
        active: picture.status === Image.Loading
        sourceComponent: BusyIndicator { running: true }
    }
    Loader {
        anchors.centerIn: parent
        active: root.failed
        sourceComponent: failure
    }
    Component {
        id: failure
        Column {
            spacing: 12
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: "broken_image"
                size: 64
                color: AppTheme.onSurfaceVariant
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: App.strings.genericError
                color: AppTheme.onSurfaceVariant
            }
        }
    }
}
