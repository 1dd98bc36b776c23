import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// The frame of every dialog: optional leading icon, title and title actions, content that
// scrolls when too tall, and action buttons that wrap aligned to the end. `done(value)` closes
// it with a value; any other way of closing leaves the value undefined.
Popup {
    id: dialog

    property string title
    property string iconGlyph
    property url iconSource
    property color iconColor: AppTheme.primary
    // Drawn in place of the icon when set (a brand mark, say).
    property Component leadingItem: null
    property alias titleActions: titleActionRow.data
    default property alias content: contentColumn.data
    property alias actions: actionRow.data
    property alias contentSpacing: contentColumn.spacing
    property var result: undefined

    signal finished(var result)

    function done(value) {
        result = value
        close()
    }

    // Enter: the focused button when a button has keyboard focus, else the dialog's own accept,
    // else its last enabled filled action button. `acceptOnEnter: false` turns it off.
    property bool acceptOnEnter: true
    property var accept: null

    function _primaryAction() {
        for (let i = actionRow.children.length - 1; i >= 0; --i) {
            const b = actionRow.children[i]
            if (b && b.visible && b.enabled && b.kind === "filled" && typeof b.clicked === "function") return b
        }
        return null
    }
    function _onEnter(event) {
        if (!acceptOnEnter) return
        const focused = _overlay ? _overlay.Window.activeFocusItem : null
        // instanceof does not see QML-defined button types in Qt 6.4: recognised by shape.
        const isButton = focused && typeof focused.toggle === "function" && focused.autoRepeat !== undefined
        if (isButton && focused.enabled) {
            focused.clicked()
        } else if (typeof accept === "function") {
            accept()
        } else {
            const b = _primaryAction()
            if (!b) return
            b.clicked()
        }
        event.accepted = true
    }

    // Popups hand focus back to the window, not to where it was: the keyboard path resumes here.
    property Item _returnFocus: null
    onAboutToShow: _returnFocus = _overlay ? _overlay.Window.activeFocusItem : null

    readonly property Item _overlay: Overlay.overlay
    readonly property real windowWidth: _overlay ? _overlay.width : 0
    readonly property real windowHeight: _overlay ? _overlay.height : 0
    readonly property var sizing: DialogTheme.wideDialogTheme(windowWidth)
    readonly property bool hasTitleRow: title.length > 0 || iconGlyph.length > 0 || leadingItem !== null
                                        || iconSource.toString().length > 0 || titleActionRow.children.length > 0
    property bool _finished: false

    function _finish() {
        if (_finished) return
        _finished = true
        finished(result)
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    font.capitalization: Font.MixedCase

    // The minimum can exceed what a narrow window leaves; the window wins.
    width: Math.min(Math.max(implicitWidth, sizing.minWidth), sizing.maxWidth,
                    windowWidth - 2 * sizing.horizontalInset)
    height: Math.min(implicitHeight, windowHeight - 2 * sizing.verticalInset)
    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.foreground: AppTheme.onSurface
    Material.background: AppTheme.surface

    background: Rectangle {
        radius: 28
        color: AppTheme.surface
        border.width: AppTheme.dark ? 1 : 0
        border.color: AppTheme.outlineVariant
    }

    // A dark scrim in both brightnesses; the style's dark-theme dim is a light veil.
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.4)
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    onClosed: {
        if (_returnFocus && _returnFocus.visible && _returnFocus.enabled) _returnFocus.forceActiveFocus()
        _returnFocus = null
        _finish()
    }
    Component.onDestruction: _finish()

    // A focus scope, so that keys reach the Enter handler even before anything inside is focused.
    contentItem: FocusScope {
        focus: true
        implicitWidth: layout.implicitWidth
        implicitHeight: layout.implicitHeight
        Keys.onReturnPressed: (event) => dialog._onEnter(event)
        Keys.onEnterPressed: (event) => dialog._onEnter(event)

        ColumnLayout {
            id: layout
            anchors.fill: parent
            spacing: 0

            RowLayout {
                id: titleRow
                visible: dialog.hasTitleRow
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.topMargin: 16
                Layout.rightMargin: titleActionRow.children.length > 0 ? 8 : 24
                spacing: 0

                Loader {
                    active: dialog.leadingItem !== null
                    visible: active
                    sourceComponent: dialog.leadingItem
                    Layout.rightMargin: 10
                    Layout.alignment: Qt.AlignVCenter
                }
                AppIcon {
                    id: leadingIcon
                    visible: dialog.leadingItem === null
                             && (dialog.iconGlyph.length > 0 || dialog.iconSource.toString().length > 0)
                    glyph: dialog.iconGlyph
                    source: dialog.iconSource.toString().length > 0 ? dialog.iconSource
                            : (dialog.iconGlyph ? "qrc:/qt/qml/Tolvane/app/icons/" + dialog.iconGlyph + ".svg" : "")
                    color: dialog.iconColor
                    Layout.rightMargin: 10
                    Layout.alignment: Qt.AlignVCenter
                }
                Label {
                    objectName: "dialogTitle"
                    text: dialog.title
                    visible: text.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    wrapMode: Text.Wrap
                    font.pixelSize: 22
                    font.weight: AppTheme.titleWeight
                    color: AppTheme.onSurface
                }
                Item { Layout.fillWidth: true; visible: dialog.title.length === 0 }
                RowLayout {
                    id: titleActionRow
                    spacing: 0
                    Layout.alignment: Qt.AlignVCenter
                }
            }

            Flickable {
                id: scroller
                objectName: "dialogScroller"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: contentHeight
                Layout.preferredWidth: contentColumn.implicitWidth + 48
                visible: contentColumn.children.length > 0
                clip: true
                contentWidth: width
                contentHeight: contentColumn.implicitHeight + contentColumn.anchors.topMargin + 24
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

                ColumnLayout {
                    id: contentColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.leftMargin: 24
                    anchors.rightMargin: 24
                    anchors.topMargin: dialog.hasTitleRow ? 16 : 24
                    spacing: 16
                }
            }

            WrapRow {
                id: actionRow
                objectName: "dialogActions"
                visible: children.length > 0
                alignEnd: true
                spacing: 4
                runSpacing: 4
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 24
                Layout.topMargin: scroller.visible ? 0 : 24
            }
        }
    }
}
