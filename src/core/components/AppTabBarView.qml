import QtQuick
import QtQuick.Controls
import QtQml.Models
import Tolvane

// A tab bar over one-page-per-gesture swipeable pages, one page per tab. Swiping drags the
// indicator along and selects the tab when the swipe ends; tapping a tab animates there.
Item {
    id: root

    property var tabs: []
    property int currentIndex: 0
    default property alias pages: pageModel.children
    property alias tabBar: bar
    property alias pageView: scroll
    property int tapDuration: 250

    readonly property real indicatorPosition: _indicator
    property real _indicator: 0
    property bool _internal: false

    // Selects tab `index`, animating the pages there with swipe tracking suspended.
    function selectTab(index) {
        if (index < 0 || index >= scroll.count) return
        _internal = true
        currentIndex = index
        _internal = false
        indicatorAnim.stop()
        indicatorAnim.duration = tapDuration
        indicatorAnim.to = index
        indicatorAnim.start()
        scroll.tracking = false
        scroll.animateTo(index, tapDuration, Easing.OutCubic)
    }

    onCurrentIndexChanged: if (!_internal) selectTab(currentIndex)

    implicitWidth: 360
    implicitHeight: 400

    ObjectModel { id: pageModel }

    function _sizePages() {
        for (let i = 0; i < pageModel.count; ++i) {
            const page = pageModel.get(i)
            page.width = Qt.binding(() => scroll.width)
            page.height = Qt.binding(() => scroll.height)
        }
    }

    Item {
        id: bar
        objectName: "tabBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48

        readonly property real naturalWidth: {
            let w = 0
            for (let i = 0; i < tabRepeater.count; ++i) {
                const t = tabRepeater.itemAt(i)
                if (t) w += t.implicitWidth
            }
            return w
        }
        readonly property bool fixed: naturalWidth <= width

        Flickable {
            id: tabFlick
            anchors.fill: parent
            contentWidth: tabRow.width
            contentHeight: height
            interactive: !bar.fixed
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            Row {
                id: tabRow
                height: tabFlick.height
                Repeater {
                    id: tabRepeater
                    model: root.tabs
                    delegate: AbstractButton {
                        id: tab
                        required property var modelData
                        required property int index
                        readonly property bool selected: index === root.currentIndex
                        objectName: "tab" + index
                        text: modelData
                        height: tabRow.height
                        width: bar.fixed ? bar.width / Math.max(1, tabRepeater.count) : implicitWidth
                        implicitWidth: label.implicitWidth + 32
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        font.capitalization: Font.MixedCase
                        focusPolicy: Qt.TabFocus
                        Accessible.role: Accessible.PageTab
                        contentItem: Text {
                            id: label
                            text: tab.text
                            font: tab.font
                            color: tab.selected ? AppTheme.primary : AppTheme.onSurfaceVariant
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Rectangle {
                            color: AppTheme.onSurface
                            opacity: tab.down ? 0.12 : (tab.hovered || tab.visualFocus ? 0.08 : 0)
                        }
                        onClicked: root.selectTab(index)
                    }
                }
            }

            Rectangle {
                id: indicator
                objectName: "tabIndicator"
                readonly property int lo: Math.max(0, Math.floor(root._indicator))
                readonly property int hi: Math.min(tabRepeater.count - 1, lo + 1)
                readonly property real t: root._indicator - lo
                readonly property Item a: tabRepeater.count > 0 ? tabRepeater.itemAt(lo) : null
                readonly property Item b: tabRepeater.count > 0 ? tabRepeater.itemAt(hi) : null
                function mid(tabItem) { return tabItem ? tabItem.x + tabItem.width / 2 : 0 }
                function span(tabItem) { return tabItem ? Math.max(24, tabItem.contentItem.implicitWidth) : 0 }
                visible: a !== null
                width: span(a) + (span(b) - span(a)) * t
                height: 3
                radius: 1.5
                x: mid(a) + (mid(b) - mid(a)) * t - width / 2
                y: parent.height - height
                color: AppTheme.primary
            }
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: AppTheme.outlineVariant
        }
    }

    OnePageScroll {
        id: scroll
        objectName: "tabPages"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        model: pageModel

        onPagePositionChanged: if (gestureActive) root._indicator = pagePosition
        onGestureStarted: indicatorAnim.stop()
        onGestureEnded: (target) => {
            root._internal = true
            root.currentIndex = target
            root._internal = false
            indicatorAnim.stop()
            indicatorAnim.duration = settleDuration
            indicatorAnim.to = target
            indicatorAnim.start()
        }
        onSettled: tracking = true
        // Rebuilding (new tabs, new size) keeps the selected page in place.
        onCountChanged: {
            root._sizePages()
            if (count > 0) jumpTo(Math.min(root.currentIndex, count - 1))
        }
    }

    NumberAnimation {
        id: indicatorAnim
        target: root
        property: "_indicator"
        easing.type: Easing.OutCubic
    }

    // Keeps the selected tab in view when the bar scrolls.
    onIndicatorPositionChanged: {
        if (bar.fixed) return
        const t = tabRepeater.itemAt(Math.round(_indicator))
        if (!t) return
        if (t.x < tabFlick.contentX) tabFlick.contentX = t.x
        else if (t.x + t.width > tabFlick.contentX + tabFlick.width)
            tabFlick.contentX = t.x + t.width - tabFlick.width
    }

    Component.onCompleted: {
        _sizePages()
        const start = Math.max(0, Math.min(currentIndex, scroll.count - 1))
        _indicator = start
        scroll.jumpTo(start)
    }
}
