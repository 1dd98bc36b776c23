import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// A filled, rounded text field with a floating label, a helper or error line under it and an
// optional suffix. One line (TextField) while maxLines is 1, otherwise a growing TextArea.
FocusScope {
    id: root

    property string text
    property string label
    property string hint
    property string helperText
    property string errorText
    property string suffixText
    // Defaults to plain text for one line, multi-line otherwise.
    property int inputMethodHints: multiLine ? Qt.ImhMultiLine : Qt.ImhNone
    // function(text, cursor) -> {text, cursor}, applied on every user edit.
    property var formatter: null
    property bool autofocus: false
    property int minLines: 1
    // 0 or less: no limit.
    property int maxLines: 1
    property bool readOnly: false
    property int echoMode: TextInput.Normal
    property int maximumLength: 32767
    property int horizontalAlignment: Text.AlignLeft
    property bool strikeout: false
    property color textColor: AppTheme.onSurface
    property int fontPixelSize: 16
    property int fontWeight: Font.Normal
    // A lower field for lists of short entries (checklist items): 40 pixels instead of 56.
    property bool dense: false
    // Optional item after the suffix, such as a visibility toggle.
    property Component trailing: null
    // Optional item before the text, such as a search icon (for fields without a label).
    property Component leading: null

    readonly property bool multiLine: maxLines !== 1
    readonly property bool hasError: errorText.length > 0
    readonly property Item editor: editorLoader.item
    readonly property int cursorPosition: editor ? editor.cursorPosition : 0

    signal edited(string text)
    signal submitted(string text)

    function selectAll() { if (editor) editor.selectAll() }
    function setCursor(pos) { if (editor) editor.cursorPosition = pos }

    focus: autofocus
    implicitWidth: 280
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    readonly property real _labelSpace: label.length > 0 ? 20 : 0
    readonly property real _minHeight: dense ? 40 : 56
    readonly property real _edgePadding: dense ? 8 : 16
    readonly property bool _floated: activeFocus || text.length > 0
    readonly property color _borderColor: hasError ? AppTheme.error : AppTheme.primary
    property bool _applying: false

    function _userEdit(ed) {
        if (_applying) return
        if (formatter) {
            const r = formatter(ed.text, ed.cursorPosition)
            _applying = true
            if (r.text !== ed.text) ed.text = r.text
            ed.cursorPosition = Math.max(0, Math.min(r.cursor, ed.length))
            _applying = false
        }
        root.text = ed.text
        root.edited(ed.text)
    }

    onTextChanged: if (editor && editor.text !== text) {
        _applying = true
        editor.text = text
        _applying = false
    }

    FontMetrics { id: metrics; font.pixelSize: root.fontPixelSize }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 4

        Rectangle {
            id: box
            objectName: "fieldBox"
            Layout.fillWidth: true
            implicitHeight: Math.max(root._minHeight, editorLoader.implicitHeight)
            radius: AppTheme.fieldRadius
            color: AppTheme.surfaceContainerHighest
            border.width: root.activeFocus && !root.readOnly ? 2 : (root.hasError ? 1 : 0)
            border.color: root._borderColor
            opacity: root.enabled ? 1 : 0.6

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.IBeamCursor
                onPressed: (mouse) => { root.forceActiveFocus(); mouse.accepted = false }
            }

            Label {
                id: floatingLabel
                objectName: "fieldLabel"
                visible: root.label.length > 0
                text: root.label
                x: 16
                width: parent.width - 32
                elide: Text.ElideRight
                y: root._floated ? 8 : (root.multiLine ? 18 : (box.height - height) / 2)
                font.pixelSize: root._floated ? 12 : root.fontPixelSize
                color: root.hasError ? AppTheme.error
                       : (root.activeFocus && !root.readOnly ? AppTheme.primary : AppTheme.onSurfaceVariant)
                Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
                Behavior on font.pixelSize { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: root.leading ? 12 : 0
                anchors.rightMargin: root.trailing ? 4 : (root.suffixText.length > 0 ? 16 : 0)
                spacing: 4

                Loader {
                    visible: root.leading !== null
                    sourceComponent: root.leading
                    Layout.alignment: Qt.AlignVCenter
                }
                Loader {
                    id: editorLoader
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    sourceComponent: root.multiLine ? areaComponent : lineComponent
                    onLoaded: {
                        root._applying = true
                        item.text = root.text
                        root._applying = false
                    }
                }
                Label {
                    objectName: "fieldSuffix"
                    visible: root.suffixText.length > 0
                    text: root.suffixText
                    color: AppTheme.onSurfaceVariant
                    font.pixelSize: root.fontPixelSize
                    Layout.alignment: root.multiLine ? Qt.AlignTop : Qt.AlignVCenter
                    Layout.topMargin: root.multiLine ? root._labelSpace + 12 : root._labelSpace / 2
                }
                Loader {
                    visible: root.trailing !== null
                    sourceComponent: root.trailing
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }

        Label {
            objectName: "fieldHelper"
            visible: text.length > 0
            text: root.hasError ? root.errorText : root.helperText
            color: root.hasError ? AppTheme.error : AppTheme.onSurfaceVariant
            font.pixelSize: 12
            wrapMode: Text.Wrap
            leftPadding: 16
            rightPadding: 16
            Layout.fillWidth: true
        }
    }

    Component {
        id: lineComponent
        TextField {
            id: line
            focus: true
            readOnly: root.readOnly
            echoMode: root.echoMode
            maximumLength: root.maximumLength
            horizontalAlignment: root.horizontalAlignment
            inputMethodHints: root.inputMethodHints
            placeholderText: root.label.length === 0 || root.activeFocus ? root.hint : ""
            placeholderTextColor: AppTheme.onSurfaceVariant
            Material.accent: AppTheme.primary
            color: root.textColor
            selectionColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.35)
            selectedTextColor: AppTheme.onSurface
            font.pixelSize: root.fontPixelSize
            font.weight: root.fontWeight
            font.strikeout: root.strikeout
            leftPadding: root.leading ? 4 : 16
            rightPadding: root.suffixText.length > 0 || root.trailing ? 4 : 16
            topPadding: root._labelSpace > 0 ? 26 : root._edgePadding
            bottomPadding: root._labelSpace > 0 ? 8 : root._edgePadding
            verticalAlignment: TextInput.AlignVCenter
            background: null
            Accessible.name: root.label.length > 0 ? root.label : root.hint
            onTextEdited: root._userEdit(line)
            onAccepted: root.submitted(text)
            // Ctrl+Y redoes as on Windows; Ctrl+Shift+Z is the platform's own.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Y && event.modifiers === Qt.ControlModifier) {
                    redo()
                    event.accepted = true
                }
            }
        }
    }

    Component {
        id: areaComponent
        Flickable {
            id: flick
            property alias text: area.text
            property alias cursorPosition: area.cursorPosition
            readonly property alias length: area.length
            function selectAll() { area.selectAll() }
            readonly property real _pads: area.topPadding + area.bottomPadding
            readonly property real _minHeight: Math.max(1, root.minLines) * metrics.height + _pads
            readonly property real _maxHeight: root.maxLines > 0 ? root.maxLines * metrics.height + _pads : Infinity
            implicitHeight: Math.max(root._minHeight, Math.min(Math.max(area.implicitHeight, _minHeight), _maxHeight))
            contentWidth: width
            contentHeight: area.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            // Laid out while hidden (zero width, one letter per line) it can stay scrolled away.
            onContentHeightChanged: if (!interactive) contentY = originY
            onHeightChanged: if (!interactive) contentY = originY
            ScrollBar.vertical: ScrollBar { policy: flick.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            TextArea.flickable: TextArea {
                id: area
                focus: true
                readOnly: root.readOnly
                wrapMode: TextEdit.Wrap
                horizontalAlignment: root.horizontalAlignment
                inputMethodHints: root.inputMethodHints
                placeholderText: root.label.length === 0 || root.activeFocus ? root.hint : ""
                placeholderTextColor: AppTheme.onSurfaceVariant
                Material.accent: AppTheme.primary
                color: root.textColor
                selectionColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.35)
                selectedTextColor: AppTheme.onSurface
                font.pixelSize: root.fontPixelSize
                font.weight: root.fontWeight
                font.strikeout: root.strikeout
                leftPadding: 16
                rightPadding: 16
                topPadding: root._labelSpace > 0 ? 28 : root._edgePadding
                bottomPadding: root.dense ? root._edgePadding : 12
                background: null
                Accessible.name: root.label.length > 0 ? root.label : root.hint
                onTextChanged: root._userEdit(flick)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Y && event.modifiers === Qt.ControlModifier) {
                        redo()
                        event.accepted = true
                        return
                    }
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)) {
                        root.submitted(text)
                        event.accepted = true
                    }
                }
            }
        }
    }
}
