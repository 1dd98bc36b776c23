import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// The model identifier: free text, with a list of suggestions under it while it is being edited
// (Down opens it, Up/Down move, Enter takes the highlighted one, Escape closes it).
FocusScope {
    id: root
    // function(typed) -> [identifiers], asked whenever the text or `revision` changes.
    property var suggest: function (typed) { return [] }
    // Bumped by the owner when the suggestions change for another reason (a new listing).
    property int revision: 0
    property alias text: field.text
    property alias label: field.label
    readonly property alias field: field
    readonly property var shown: { root.revision; return root.suggest(field.text) }
    readonly property alias popupOpen: popup.visible
    signal chosen(string text)
    signal edited(string text)

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    function openSuggestions() {
        if (root.shown.length > 0 && field.activeFocus) popup.open()
    }
    function choose(id) {
        popup.close()
        field.text = id
        root.chosen(id)
        if (field.editor) field.setCursor(id.length)
    }

    AppTextField {
        id: field
        objectName: "modelField"
        width: parent.width
        focus: true
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onEdited: (text) => { root.edited(text); list.currentIndex = -1; root.openSuggestions() }
        onActiveFocusChanged: if (!activeFocus) popup.close()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Down) {
                if (!popup.visible) root.openSuggestions()
                else list.currentIndex = Math.min(list.count - 1, list.currentIndex + 1)
                event.accepted = true
            } else if (event.key === Qt.Key_Up && popup.visible) {
                list.currentIndex = Math.max(0, list.currentIndex - 1)
                event.accepted = true
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && popup.visible
                       && list.currentIndex >= 0) {
                root.choose(root.shown[list.currentIndex])
                event.accepted = true
            } else if (event.key === Qt.Key_Escape && popup.visible) {
                popup.close()
                event.accepted = true
            }
        }
    }

    onShownChanged: if (popup.visible && shown.length === 0) popup.close()

    Popup {
        id: popup
        objectName: "modelSuggestions"
        y: field.height + 4
        width: root.width
        height: Math.min(list.contentHeight + topPadding + bottomPadding, 6 * 44 + 8)
        padding: 0
        topPadding: 4
        bottomPadding: 4
        // The field keeps the keyboard: typing goes on narrowing the list.
        focus: false
        closePolicy: Popup.CloseOnPressOutsideParent
        Material.theme: AppTheme.dark ? Material.Dark : Material.Light
        Material.background: AppTheme.surfaceContainer
        background: Rectangle {
            radius: 8
            color: AppTheme.surfaceContainer
            border.width: 1
            border.color: AppTheme.outlineVariant
        }
        contentItem: ListView {
            id: list
            clip: true
            model: root.shown
            currentIndex: -1
            highlightMoveDuration: 0
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                id: entry
                required property int index
                required property string modelData
                objectName: "suggestion_" + modelData
                width: ListView.view.width
                implicitHeight: 44
                leftPadding: 16
                // Reached with Up and Down from the field, which keeps the focus.
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData
                highlighted: ListView.isCurrentItem
                contentItem: Text {
                    text: entry.modelData
                    font.pixelSize: 15
                    color: entry.modelData === field.text ? AppTheme.primary : AppTheme.onSurface
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    color: AppTheme.onSurface
                    opacity: entry.down ? 0.12 : (entry.highlighted || entry.hovered ? 0.08 : 0)
                }
                onClicked: root.choose(modelData)
            }
        }
    }
}
