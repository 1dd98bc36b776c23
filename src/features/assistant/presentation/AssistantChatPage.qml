import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The conversation with Zelmi: header, the transcript (or a welcome panel), the composer. The
// transcript belongs to the controller; the text being written and the files waiting to go
// belong to the page.
FocusScope {
    id: page
    objectName: "assistantChatPage"

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    readonly property alias transcript: transcript
    readonly property alias attachments: attachments
    readonly property alias list: list
    readonly property alias composer: composer
    readonly property bool ready: App.assistantConfig.ready
    property bool dragging: false
    property bool following: true
    // Tests stand in for the assistant settings here.
    property var openSettings: function () { AssistantFlow.openAssistantSettings(page) }

    ChatTranscriptModel {
        id: transcript
        controller: App.assistantChat
        strings: App.strings
        onStateChanged: page._keepAtEnd()
        onCountChanged: page._keepAtEnd()
    }
    ChatAttachments { id: attachments }

    // Confirmations and navigation of the assistant's tools go through this page while it exists.
    ChatScreenLink {
        controller: App.assistantChat
        onConfirmRequested: (id, title, message) => {
            Dialogs.showConfirmDialog(page, App.strings.deny, App.strings.allow, title,
                                      { message: message, destructive: true })
                .then(ok => reply(id, ok), () => reply(id, false))
        }
        onNavigateRequested: (route, push) => push ? App.router.push(route) : App.router.go(route)
    }

    function send(text) {
        const trimmed = (text === undefined ? composer.text : text).trim()
        if (transcript.awaitingAnswer) {
            if (trimmed.length === 0) return
            App.assistantChat.answer(trimmed)
            composer.text = ""
            return
        }
        if (transcript.busy) return
        const files = attachments.paths
        if (trimmed.length === 0 && files.length === 0) return
        composer.text = ""
        attachments.removeAll(files)
        following = true
        App.assistantChat.submit(trimmed, files)
    }
    function pickMedia() {
        AppFilePicker.pick(page, "mediaFiles", App.strings.selectMediaTitle).then(paths => {
            if (paths && paths.length) attachments.add(paths)
        })
    }
    function pickFiles() {
        AppFilePicker.pick(page, "files", App.strings.attachFiles).then(paths => {
            if (paths && paths.length) attachments.add(paths)
        })
    }
    // After the frame is drawn, so the new rows have their heights.
    function _keepAtEnd() {
        if (following) endTimer.restart()
    }
    // Rows built at the end change the list's estimate of its height, so the jump is repeated
    // (a few frames at most) until the end really shows.
    Timer {
        id: endTimer
        interval: 16
        property int tries: 0
        onTriggered: {
            if (!page.following || list.count === 0 || list.height <= 0) return
            list.positionViewAtEnd()
            if (!list.atYEnd && ++tries < 30) restart()
            else tries = 0
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the model in use (or the way to connect one), a new conversation, settings.
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 4
            AbstractButton {
                id: modelButton
                objectName: "modelButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelLabel.text
                onClicked: page.openSettings()
                background: Rectangle {
                    radius: 20
                    color: modelButton.hovered ? Qt.alpha(AppTheme.onSurface, 0.06) : "transparent"
                    border.width: modelButton.visualFocus ? 2 : 0
                    border.color: AppTheme.primary
                }
                contentItem: RowLayout {
                    spacing: 8
                    AppIcon { Layout.leftMargin: 8; glyph: "sparkle"; size: 20; color: AppTheme.primary }
                    Label {
                        id: modelLabel
                        objectName: "modelLabel"
                        Layout.fillWidth: true
                        text: page.ready ? App.assistantConfig.model : App.strings.assistantConnect
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: AppTheme.onSurface
                    }
                }
            }
            AppBarAction {
                objectName: "newConversation"
                glyph: "add"
                tip: App.strings.newConversation
                enabled: transcript.count > 0
                onClicked: App.assistantChat.clear()
            }
            AppBarAction {
                objectName: "chatSettings"
                glyph: "settings"
                tip: App.strings.assistantSettings
                onClicked: page.openSettings()
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppTheme.outlineVariant }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ChatWelcomePanel {
                anchors.fill: parent
                visible: transcript.count === 0
                ready: page.ready
                onSuggestionChosen: text => page.send(text)
                onConnectClicked: page.openSettings()
            }

            ListView {
                id: list
                objectName: "transcript"
                anchors.fill: parent
                visible: transcript.count > 0
                model: transcript
                clip: true
                spacing: 0
                topMargin: 12
                bottomMargin: 12
                reuseItems: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // Follow the end only while the user keeps near it.
                onContentYChanged: if (moving || dragging || flicking) page.following = page._nearEnd()
                onMovementEnded: page.following = page._nearEnd()
                // Rows built near the end correct the list's estimate of its height: keep at the end.
                onContentHeightChanged: if (page.following && !moving) endTimer.restart()
                onHeightChanged: page._keepAtEnd()
                WheelHandler {
                    onWheel: event => { event.accepted = false; Qt.callLater(() => page.following = page._nearEnd()) }
                }
                // A readable measure on wide windows.
                readonly property real rowWidth: Math.min(width - 24, 880)
                delegate: ChatRow {
                    width: ListView.view.rowWidth
                    x: (ListView.view.width - width) / 2
                    onAnswerChosen: option => App.assistantChat.answer(option)
                    onOpenSettings: page.openSettings()
                }
                footer: Item {
                    width: list.width
                    height: transcript.waitingForModel ? 36 : 0
                    ActivityLine {
                        x: (list.width - list.rowWidth) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        visible: transcript.waitingForModel
                        label: transcript.preparing
                    }
                }
            }
        }

        ChatComposer {
            id: composer
            Layout.fillWidth: true
            attachments: attachments
            transcript: transcript
            focus: true
            onSendRequested: page.send()
            onStopRequested: App.assistantChat.stop()
            onPickMedia: page.pickMedia()
            onPickFiles: page.pickFiles()
        }
    }

    function _nearEnd() {
        return list.contentHeight + list.originY + list.bottomMargin - (list.contentY + list.height) < 80
    }

    DropArea {
        objectName: "chatDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => page.dragging = drag.hasUrls
        onExited: page.dragging = false
        onDropped: drop => {
            page.dragging = false
            if (!drop.hasUrls) return
            drop.accept(Qt.CopyAction)
            attachments.addUrls(drop.urls)
        }
    }
    Rectangle {
        objectName: "chatDropLayer"
        anchors.fill: parent
        visible: page.dragging
        color: Qt.alpha(AppTheme.primary, 0.14)
        border.width: 2
        border.color: AppTheme.primary
        radius: 12
        AppIcon {
            anchors.centerIn: parent
            glyph: "attach"
            size: 96
            color: AppTheme.primary
        }
    }
}
