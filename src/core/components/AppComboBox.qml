import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// The application's drop-down: a filled field like AppTextField, and a list drawn in the theme's
// own colours. The Material popup takes its colours from its style palette, not from the page,
// and came out white on white in the dark theme. `labels`, when given, are the texts shown for
// the model's entries by index (a model of stored codes keeps its selection across languages).
ComboBox {
    id: box
    property var labels: null

    function entryText(index) {
        if (index < 0) return ""
        return labels ? (labels[index] || "") : textAt(index)
    }
    // Widest entry text, for the list's width.
    readonly property real _widestEntry: {
        let w = 0
        const n = labels ? labels.length : count
        for (let i = 0; i < n; ++i) w = Math.max(w, measure.advanceWidth(entryText(i)))
        return Math.ceil(w)
    }
    FontMetrics { id: measure; font: box.font }

    // currentText, not textAt(): a binding on textAt() is not told when the model arrives.
    displayText: labels ? (labels[currentIndex] || "") : currentText
    implicitWidth: Math.max(180, _widestEntry + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: 16
    rightPadding: 40
    topInset: 0
    bottomInset: 0
    font.pixelSize: 16

    contentItem: Text {
        objectName: "comboText"
        text: box.displayText
        font: box.font
        color: box.enabled ? AppTheme.onSurface : AppTheme.onSurfaceVariant
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: AppIcon {
        x: box.width - width - 12
        y: (box.height - height) / 2
        glyph: "arrow_drop_down"
        color: AppTheme.onSurfaceVariant
        rotation: box.popup.visible ? 180 : 0
    }

    background: Rectangle {
        objectName: "comboBackground"
        radius: AppTheme.fieldRadius
        color: AppTheme.surfaceContainerHighest
        border.width: box.visualFocus || box.popup.visible ? 2 : 0
        border.color: AppTheme.primary
        opacity: box.enabled ? 1 : 0.6
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSurface
            opacity: box.pressed ? 0.12 : (box.hovered ? 0.08 : 0)
        }
    }

    delegate: ItemDelegate {
        id: entry
        required property int index
        readonly property bool current: box.currentIndex === index
        objectName: "comboEntry" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 48
        leftPadding: 16
        rightPadding: 16
        text: box.entryText(index)
        font: box.font
        highlighted: box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled
        contentItem: Text {
            text: entry.text
            font: entry.font
            color: entry.current ? AppTheme.primary : AppTheme.onSurface
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: entry.current ? AppTheme.secondaryContainer : "transparent"
            Rectangle {
                anchors.fill: parent
                color: AppTheme.onSurface
                opacity: entry.down ? 0.12 : (entry.highlighted || entry.hovered ? 0.08 : 0)
            }
        }
    }

    popup: Popup {
        objectName: "comboPopup"
        y: box.height + 4
        // As wide as the longest entry, never narrower than the field nor wider than the window.
        width: Math.min(Math.max(box.width, box._widestEntry + 32 + leftPadding + rightPadding),
                        Overlay.overlay ? Overlay.overlay.width - 2 * margins : Infinity)
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         Overlay.overlay ? Overlay.overlay.height - 2 * margins : Infinity)
        margins: 8
        padding: 0
        topPadding: 4
        bottomPadding: 4
        Material.theme: AppTheme.dark ? Material.Dark : Material.Light
        Material.background: AppTheme.surfaceContainer
        Material.foreground: AppTheme.onSurface
        Material.accent: AppTheme.primary

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            highlightMoveDuration: 0
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            objectName: "comboPopupBackground"
            radius: 8
            color: AppTheme.surfaceContainer
            border.width: 1
            border.color: AppTheme.outlineVariant
        }
    }
}
