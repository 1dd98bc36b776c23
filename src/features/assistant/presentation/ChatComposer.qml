import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Where the next message is written: pending files, the attach menu, the text, send or stop.
Rectangle {
    id: composer
    required property ChatAttachments attachments
    required property ChatTranscriptModel transcript
    readonly property bool stopShown: transcript.busy && !transcript.awaitingAnswer
    property alias text: input.text
    property alias input: input
    signal sendRequested()
    signal stopRequested()
    signal pickMedia()
    signal pickFiles()

    implicitHeight: column.implicitHeight + 16
    color: AppTheme.surface

    Rectangle { width: parent.width; height: 1; color: AppTheme.outlineVariant }

    ColumnLayout {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 8

        ListView {
            objectName: "pendingAttachments"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            visible: composer.attachments.count > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: composer.attachments
            delegate: AttachmentTile {
                removable: true
                onRemoveClicked: composer.attachments.remove(path)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            ToolButton {
                id: attachButton
                objectName: "attachButton"
                Layout.alignment: Qt.AlignBottom
                enabled: !composer.transcript.busy || composer.transcript.awaitingAnswer
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/attach.svg"
                icon.color: AppTheme.onSurfaceVariant
                Accessible.name: App.strings.attach
                ToolTip.visible: hovered
                ToolTip.text: App.strings.attach
                onClicked: attachMenu.open()
                ThemedMenu {
                    id: attachMenu
                    objectName: "attachMenu"
                    y: -implicitHeight
                    MenuItem {
                        objectName: "attachMediaItem"
                        text: App.strings.attachPhotosVideos
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/image.svg"
                        onTriggered: composer.pickMedia()
                    }
                    MenuItem {
                        objectName: "attachFilesItem"
                        text: App.strings.attachFiles
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/file.svg"
                        onTriggered: composer.pickFiles()
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(input.implicitHeight, input.lineHeight * 6 + 16) + 4
                radius: 22
                color: AppTheme.surfaceContainer
                border.width: input.activeFocus ? 2 : 1
                border.color: input.activeFocus ? AppTheme.primary : AppTheme.outlineVariant
                Flickable {
                    id: inputScroll
                    anchors.fill: parent
                    anchors.margins: 2
                    contentWidth: width
                    contentHeight: input.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    TextArea.flickable: TextArea {
                        id: input
                        objectName: "composerInput"
                        readonly property real lineHeight: Math.ceil(fontMetrics.lineSpacing)
                        placeholderText: composer.transcript.awaitingAnswer ? App.strings.answerHint : App.strings.assistantHint
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 15
                        color: AppTheme.onSurface
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 8
                        bottomPadding: 8
                        background: null
                        Accessible.name: placeholderText
                        FontMetrics { id: fontMetrics; font: input.font }
                        // Enter sends; Shift+Enter starts a new line.
                        Keys.onReturnPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                            composer.sendRequested()
                        }
                        Keys.onEnterPressed: event => {
                            if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                            composer.sendRequested()
                        }
                        // Tab moves on instead of typing a tab: the keyboard is never kept here.
                        Keys.onTabPressed: event => {
                            input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }
                        Keys.onBacktabPressed: event => {
                            input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                            event.accepted = true
                        }
                    }
                }
            }

            RoundButton {
                id: sendButton
                objectName: composer.stopShown ? "stopButton" : "sendButton"
                Layout.alignment: Qt.AlignBottom
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                enabled: composer.stopShown || composer.transcript.awaitingAnswer
                         || (!composer.transcript.busy && (input.text.trim().length > 0 || composer.attachments.count > 0))
                icon.source: composer.stopShown ? "qrc:/qt/qml/Tolvane/app/icons/stop.svg"
                                                : "qrc:/qt/qml/Tolvane/app/icons/send.svg"
                icon.color: enabled ? AppTheme.onPrimary : AppTheme.onSurfaceVariant
                Accessible.name: composer.stopShown ? App.strings.stop : App.strings.send
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                background: Rectangle {
                    radius: 22
                    color: sendButton.enabled ? AppTheme.primary : Qt.alpha(AppTheme.onSurface, 0.12)
                    border.width: sendButton.activeFocus ? 2 : 0
                    border.color: AppTheme.onSurface
                }
                onClicked: composer.stopShown ? composer.stopRequested() : composer.sendRequested()
            }
        }
    }
}
