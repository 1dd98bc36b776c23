import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A question the assistant asks: its choices as buttons while it waits, then the answer given.
Rectangle {
    id: card
    required property string text
    required property var options
    required property string answer
    required property bool streaming
    readonly property bool waiting: streaming
    readonly property bool answeredWithOption: answer.length > 0 && options.indexOf(answer) >= 0
    signal chosen(string option)

    objectName: "questionCard"
    implicitHeight: column.implicitHeight + 28
    radius: 16
    color: waiting ? Qt.alpha(AppTheme.primary, 0.08) : AppTheme.surfaceContainer
    border.width: waiting ? 2 : 1
    border.color: waiting ? AppTheme.primary : AppTheme.outlineVariant

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon {
                Layout.alignment: Qt.AlignTop
                glyph: "help"
                size: 22
                color: AppTheme.primary
            }
            Label {
                objectName: "questionText"
                Layout.fillWidth: true
                text: card.text
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: AppTheme.onSurface
            }
        }
        Flow {
            Layout.fillWidth: true
            visible: card.options.length > 0
            spacing: 8
            Repeater {
                model: card.options
                delegate: Loader {
                    required property string modelData
                    sourceComponent: card.waiting || card.answer !== modelData ? optionButton : chosenChip
                    Component {
                        id: optionButton
                        AppButton {
                            objectName: "option_" + modelData
                            kind: "outlined"
                            text: modelData
                            enabled: card.waiting
                            onClicked: card.chosen(modelData)
                        }
                    }
                    Component {
                        id: chosenChip
                        Rectangle {
                            objectName: "chosen_" + modelData
                            implicitWidth: chosenRow.implicitWidth + 24
                            implicitHeight: 36
                            radius: 18
                            color: AppTheme.primary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData
                            RowLayout {
                                id: chosenRow
                                anchors.centerIn: parent
                                spacing: 6
                                AppIcon { glyph: "check"; size: 18; color: AppTheme.onPrimary }
                                Label { text: modelData; color: AppTheme.onPrimary; font.weight: Font.Medium }
                            }
                        }
                    }
                }
            }
        }
        Label {
            objectName: "typedAnswer"
            Layout.fillWidth: true
            visible: card.answer.length > 0 && !card.answeredWithOption
            text: "↳ " + card.answer
            wrapMode: Text.Wrap
            color: AppTheme.onSurfaceVariant
            font.pixelSize: 14
        }
    }
}
