import QtQuick

// Horizontal pages that never move more than one page per gesture. Give it a model and a
// delegate (sized to ListView.view) or an ObjectModel of pages.
ListView {
    id: view

    // Fling threshold in pixels per second; Flickable's own minimum.
    property real minFlingVelocity: 75
    // Drag and wheel gestures are ignored while false (e.g. during a programmatic move).
    property bool tracking: true
    property int settleDuration: 300
    readonly property real pageWidth: width > 0 ? width : 1
    // Scroll position in pages.
    readonly property real pagePosition: (contentX - originX) / pageWidth
    readonly property bool gestureActive: _startPage >= 0
    readonly property int startPage: _startPage
    // The page the view rests on, or is heading to.
    property int settledPage: 0
    property int _startPage: -1
    property real _velocity: 0

    signal gestureStarted(int startPage)
    signal gestureEnded(int targetPage)
    // A move to settledPage (gesture or animateTo) has come to rest.
    signal settled(int page)

    orientation: ListView.Horizontal
    interactive: false
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    cacheBuffer: Math.max(0, width * 2)
    highlightRangeMode: ListView.NoHighlightRange
    currentIndex: -1

    function _xFor(page) { return originX + page * pageWidth }
    function _clampPage(p) { return Math.max(0, Math.min(count - 1, p)) }

    // Moves to `page` at once (no gesture, no animation).
    function jumpTo(page) {
        settle.stop()
        settledPage = _clampPage(page)
        contentX = _xFor(settledPage)
    }
    // Animates to `page`; gestures are not bounded by this, only by their own start page.
    function animateTo(page, duration, easingType) {
        settle.stop()
        settle.duration = duration === undefined ? settleDuration : duration
        settle.easing.type = easingType === undefined ? Easing.OutCubic : easingType
        settledPage = _clampPage(page)
        settle.to = _xFor(settledPage)
        // Already within the scroll tolerance: no movement.
        if (Math.abs(contentX - settle.to) < 0.5) {
            contentX = settle.to
            settled(settledPage)
            return
        }
        settle.start()
    }

    function beginGesture() {
        if (!tracking || count === 0) return false
        settle.stop()
        _startPage = _clampPage(Math.round(pagePosition))
        _velocity = 0
        gestureStarted(_startPage)
        return true
    }
    // Scrolls by `dx` pixels, kept within one page of the start page and inside the pages.
    function dragBy(dx) {
        if (_startPage < 0) return
        const lo = _xFor(_clampPage(_startPage - 1))
        const hi = _xFor(_clampPage(_startPage + 1))
        contentX = Math.max(lo, Math.min(hi, contentX + dx))
    }
    // `velocity` in pixels per second along the scroll (positive moves to later pages).
    function endGesture(velocity) {
        if (_startPage < 0) return
        let target = pagePosition
        if (velocity > minFlingVelocity) target += 0.5
        else if (velocity < -minFlingVelocity) target -= 0.5
        target = Math.round(target)
        target = Math.max(_startPage - 1, Math.min(_startPage + 1, target))
        target = _clampPage(target)
        _startPage = -1
        animateTo(target, settleDuration, Easing.OutCubic)
        gestureEnded(target)
    }

    NumberAnimation {
        id: settle
        target: view
        property: "contentX"
        duration: view.settleDuration
        easing.type: Easing.OutCubic
        onFinished: view.settled(view.settledPage)
    }

    DragHandler {
        id: drag
        target: null
        enabled: view.tracking && view.count > 1
        xAxis.enabled: true
        yAxis.enabled: false
        property real _lastX: 0
        onActiveChanged: {
            if (active) {
                _lastX = translation.x
                view.beginGesture()
            } else {
                view.endGesture(view._velocity)
            }
        }
        onTranslationChanged: {
            if (!active) return
            view.dragBy(_lastX - translation.x)
            _lastX = translation.x
        }
        onCentroidChanged: if (active) view._velocity = -centroid.velocity.x
    }

    // Trackpads scroll sideways with wheel events: treat a burst of them as one gesture.
    WheelHandler {
        enabled: view.tracking && view.count > 1
        orientation: Qt.Horizontal
        acceptedDevices: PointerDevice.TouchPad | PointerDevice.Mouse
        target: null
        onWheel: (event) => {
            const dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 8
            if (dx === 0) return
            if (!view.gestureActive && !view.beginGesture()) return
            view.dragBy(-dx)
            wheelEnd.restart()
        }
    }
    Timer {
        id: wheelEnd
        interval: 150
        onTriggered: view.endGesture(0)
    }

    // Keep the same page when the size changes.
    onWidthChanged: if (!gestureActive && count > 0) jumpTo(settledPage)
}
