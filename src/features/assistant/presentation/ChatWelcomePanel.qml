import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// An empty conversation: what Zelmi can do and a few first questions, or the way to connect an AI.
Item {
    id: panel
    property bool ready: false
    signal suggestionChosen(string text)
    signal connectClicked()

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 48, 560)
            x: (parent.width - width) / 2
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            spacing: 14
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: "sparkle"
                size: 56
                color: AppTheme.primary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Zelmi"
                font.pixelSize: 26
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
            }
            Label {
                objectName: "welcomeText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: panel.ready ? App.strings.assistantIntro : App.strings.assistantNotConfigured
                color: AppTheme.onSurfaceVariant
                font.pixelSize: 15
            }
            Flow {
                objectName: "suggestions"
                visible: panel.ready
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 8
                Repeater {
                    model: App.strings.assistantSuggestions
                    AppButton {
                        required property string modelData
                        objectName: "suggestion"
                        kind: "outlined"
                        text: modelData
                        onClicked: panel.suggestionChosen(modelData)
                    }
                }
            }
            AppButton {
                objectName: "connectButton"
                visible: !panel.ready
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                text: App.strings.assistantConnect
                onClicked: panel.connectClicked()
            }
        }
    }
}
