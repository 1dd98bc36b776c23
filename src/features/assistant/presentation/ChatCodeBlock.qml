import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A fenced block of an answer: monospace, scrolled sideways, with a copy button.
Rectangle {
    id: block
    property string code
    property string language
    property bool caret: false

    objectName: "codeBlock"
    implicitHeight: header.height + codeView.height + 12
    radius: 10
    color: AppTheme.surfaceContainerHighest
    border.width: 1
    border.color: AppTheme.outlineVariant

    RowLayout {
        id: header
        x: 12
        width: parent.width - 16
        height: 32
        Label {
            Layout.fillWidth: true
            text: block.language
            color: AppTheme.onSurfaceVariant
            font.pixelSize: 12
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "copyCode"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
            icon.width: 16
            icon.height: 16
            icon.color: AppTheme.onSurfaceVariant
            Accessible.name: App.strings.copy
            ToolTip.visible: hovered
            ToolTip.text: App.strings.copy
            onClicked: ShareCenter.copyToClipboard(block.code, [], ok => {
                Ui.clearSnacks()
                Ui.showSnack(ok ? App.strings.copiedToClipboard : App.strings.copyFailed)
            })
        }
    }
    Flickable {
        id: codeView
        objectName: "codeScroll"
        x: 12
        y: header.height
        width: parent.width - 24
        height: codeText.implicitHeight
        contentWidth: codeText.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar { policy: codeView.contentWidth > codeView.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        TextEdit {
            id: codeText
            objectName: "codeText"
            text: block.code + (block.caret ? "▍" : "")
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            font.family: "monospace"
            font.pixelSize: 13
            color: AppTheme.onSurface
            selectionColor: Qt.alpha(AppTheme.primary, 0.35)
            bottomPadding: 4
        }
    }
}
