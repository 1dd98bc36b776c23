import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One row of the transcript, drawn by the renderer of its kind. A question's own tool call
// takes no room: its card shows it.
Item {
    id: row
    required property int index
    required property string kind
    required property string text
    required property string toolName
    required property string argsSummary
    required property string detail
    required property string summary
    required property string status
    required property bool streaming
    required property real elapsedMs
    required property string duration
    required property var options
    required property string answer
    required property var attachments
    signal answerChosen(string option)
    signal openSettings()

    readonly property bool empty: kind === "tool" && toolName === "ask_user"
    objectName: "chatRow_" + index
    implicitHeight: empty ? 0 : loader.implicitHeight + 10

    Loader {
        id: loader
        width: parent.width
        active: !row.empty
        sourceComponent: row.kind === "user" ? userComponent
            : row.kind === "assistant" ? assistantComponent
            : row.kind === "thinking" ? thinkingComponent
            : row.kind === "tool" ? toolComponent
            : row.kind === "question" ? questionComponent
            : row.kind === "error" ? errorComponent
            : noticeComponent
    }

    Component {
        id: userComponent
        UserMessage { text: row.text; attachments: row.attachments }
    }
    Component {
        id: assistantComponent
        AssistantMessage { text: row.text; streaming: row.streaming }
    }
    Component {
        id: thinkingComponent
        ThinkingBlock { text: row.text; streaming: row.streaming; duration: row.duration }
    }
    Component {
        id: toolComponent
        ToolActivity {
            text: row.text
            argsSummary: row.argsSummary
            summary: row.summary
            detail: row.detail
            status: row.status
            elapsedMs: row.elapsedMs
            duration: row.duration
        }
    }
    Component {
        id: questionComponent
        QuestionCard {
            text: row.text
            options: row.options
            answer: row.answer
            streaming: row.streaming
            onChosen: option => row.answerChosen(option)
        }
    }
    Component {
        id: errorComponent
        Rectangle {
            objectName: "errorLine"
            implicitHeight: errorRow.implicitHeight + 16
            radius: 12
            color: Qt.alpha(AppTheme.error, 0.10)
            RowLayout {
                id: errorRow
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 8
                AppIcon { Layout.alignment: Qt.AlignTop; glyph: "warning"; size: 20; color: AppTheme.error }
                TextEdit {
                    Layout.fillWidth: true
                    text: row.text
                    readOnly: true
                    selectByMouse: true
                    wrapMode: Text.Wrap
                    color: AppTheme.error
                    font.pixelSize: 14
                    textFormat: TextEdit.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: row.text
                }
                AppButton {
                    objectName: "errorSettings"
                    Layout.alignment: Qt.AlignVCenter
                    kind: "text"
                    text: App.strings.assistantSettings
                    onClicked: row.openSettings()
                }
            }
        }
    }
    Component {
        id: noticeComponent
        Label {
            objectName: "noticeLine"
            text: row.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.italic: true
            color: AppTheme.onSurfaceVariant
        }
    }
}
