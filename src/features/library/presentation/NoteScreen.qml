import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/note?path=…" shows a note as copyable pieces and edits it; "/note?dir=…" writes a new note
// in that folder, in edit mode from the start. Nothing is written before "Save", except
// deleting an attachment and changing the separator of an existing note.
AppPage {
    id: page
    objectName: "noteScreen"

    property bool editing: editor.isNew
    readonly property alias editor: editor
    readonly property alias chatPreview: chatPreview
    readonly property alias imageViewer: imageViewer
    // The content as last typed (edit mode) or loaded (view mode).
    property string content: ""
    readonly property bool emptyNote: editor.links.length === 0 && editor.effectiveSeparator !== undefined
                                      && editor.isEmptyNote(content)
    readonly property font noteFont: editor.noteFont
    // Set while undo or redo changes the content: what they restore is not typing.
    property bool restoring: false

    function say(text) {
        Ui.clearSnacks()
        if (text) Ui.showSnack(text)
    }
    function close() {
        if (!App.router.pop())
            App.router.go("/")
    }
    function startEditing() {
        editing = true
        Qt.callLater(() => { if (titleField.editor) titleField.editor.forceActiveFocus() })
    }
    function save() {
        editor.save(titleField.text, page.content)
    }
    // The folder the note lives in (or is to be written in).
    readonly property string noteFolder: {
        if (routeQuery.dir) return routeQuery.dir
        const path = routeQuery.path || ""
        const slash = path.lastIndexOf("/")
        return slash > 0 ? path.substring(0, slash) : ""
    }
    function newNote() {
        if (noteFolder) App.router.push(App.router.newNoteRoute(noteFolder))
    }
    // Puts an edit ({text, start, end}) from the editor into the content field's document in
    // place, so that undo takes it back; `joinPrevious` joins it to the change that caused it.
    function applyEdit(edit, joinPrevious) {
        if (!edit) return
        editor.replaceText(contentArea.textDocument, edit.text, joinPrevious)
        if (edit.start === edit.end) contentArea.cursorPosition = edit.start
        else contentArea.select(edit.start, edit.end)
    }
    function runFormat(action) {
        const text = contentArea.text
        const start = contentArea.selectionStart
        const end = contentArea.selectionEnd
        let edit = null
        if (action === "bullets" || action === "numbers") edit = editor.toggleList(text, start, end, action === "numbers")
        else if (action === "clear") edit = editor.clearFormatting(text, start, end)
        else edit = editor.toggleAttribute(text, start, end, action)
        applyEdit(edit, false)
        contentArea.forceActiveFocus()
    }
    // Undo and redo of the document's own history (Ctrl+Y too, on every platform), and keys typed
    // with a pending style, which are styled before they reach the document so that the run
    // undoes like plain typing.
    function contentKey(event) {
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        // Redo first: some key maps also match Ctrl+Shift+Z against Undo.
        const redo = event.matches(StandardKey.Redo) || (ctrl && event.key === Qt.Key_Y)
                     || (ctrl && (event.modifiers & Qt.ShiftModifier) && event.key === Qt.Key_Z)
        const undo = !redo && event.matches(StandardKey.Undo)
        if (undo || redo) {
            restoring = true
            if (undo) contentArea.undo()
            else contentArea.redo()
            restoring = false
            event.accepted = true
            return
        }
        if (contentArea.inputMethodComposing || !(editor.pendingBold || editor.pendingItalic || editor.pendingStrike))
            return
        // Shortcuts stay shortcuts; Ctrl+Alt is AltGr on Windows and types.
        if ((event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) && !(event.modifiers & Qt.AltModifier))
            return
        if (event.text.length === 0 || /[\x00-\x1f\x7f]/.test(event.text))
            return
        const caret = editor.typeStyled(contentArea.textDocument, contentArea.selectionStart, contentArea.selectionEnd,
                                        event.text)
        if (caret >= 0) contentArea.cursorPosition = caret
        event.accepted = true
    }
    // Keeps the caret inside the scrolled view while typing at the end of a long note.
    function revealCaret() {
        if (!contentArea.activeFocus || !page.editing) return
        const caret = contentArea.cursorRectangle
        const top = contentArea.mapToItem(scroller.contentItem, caret.x, caret.y).y - 16
        const bottom = top + caret.height + 32
        if (top < scroller.contentY) scroller.contentY = Math.max(0, top)
        else if (bottom > scroller.contentY + scroller.height) scroller.contentY = bottom - scroller.height
    }
    function separatorTip() {
        if (editor.hasNoteSeparator) return editor.noteSeparator
        return App.settings.hasNoteSeparator ? App.strings.noteSeparatorInherited : App.strings.defaultSeparator
    }
    // Typed form of a separator: line breaks as backslash-n, as the field takes them.
    function typed(separator) {
        return separator.replace(/\n/g, "\\n")
    }
    function openSeparatorDialog() {
        const fallback = App.settings.hasNoteSeparator ? typed(App.settings.noteSeparator) : App.strings.defaultSeparator
        Dialogs.showAppDialog(page, separatorDialog, {
            title: App.strings.noteSeparatorOverride,
            initialValue: editor.hasNoteSeparator ? typed(editor.noteSeparator) : "",
            clearLabel: App.strings.noteSeparatorInherited,
            fallbackText: fallback
        }).then(choice => {
            if (!choice) return
            editor.changeSeparator(choice.clear ? null : choice.text)
        })
    }
    function attachMedia() {
        AppFilePicker.pick(page, "mediaFiles", App.strings.attachMedia).then(paths => {
            if (paths.length > 0) editor.attach(Array.from(paths))
        })
    }
    // The chat preview of what copying or sharing would send: the active attachments and the
    // rendered text.
    function openChatPreview() {
        chatPreview.show(editor.activeAttachments(), editor.rendered(page.content))
    }
    // A video plays in the preview screen; an image opens over the note, where copying it does
    // what the tile's Copy does.
    function openAttachment(path, video) {
        if (video) App.router.push(App.router.previewRoute(path))
        else imageViewer.show(path, () => editor.copyAttachment(path))
    }
    function confirmDeleteAttachment(path) {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.delete, App.strings.deleteAttachmentTitle,
                                  { message: App.strings.deleteAttachmentMessage, destructive: true })
            .then(ok => { if (ok) editor.deleteAttachment(path, page.content) })
    }

    NoteEditor {
        id: editor
        controller: App.libraryController
        strings: App.strings
        path: page.routeQuery.path || ""
        folder: page.routeQuery.dir || ""
        globalSeparator: App.settings.hasNoteSeparator ? App.settings.noteSeparator : ""
        onMessage: text => page.say(text)
        onLoaded: {
            page.content = loadedBody
            contentArea.text = loadedBody
            editor.spaceLines(contentArea.textDocument)
        }
        onSaved: close => {
            if (close) page.close()
            else page.editing = false
        }
    }

    Component.onCompleted: {
        editor.spaceLines(contentArea.textDocument)
        if (editor.isNew) {
            Qt.callLater(() => { if (titleField.editor) titleField.editor.forceActiveFocus() })
        } else {
            titleField.text = editor.fileTitle
            editor.load()
        }
    }

    // Not while a page over the frame holds the keyboard; dialogs hold them back on their own.
    readonly property bool shortcutsOn: page.visible && !App.router.rootCanPop
    Shortcut {
        id: saveShortcut
        sequence: StandardKey.Save
        enabled: page.shortcutsOn && page.editing && !editor.saving && !editor.loading
        onActivated: page.save()
    }
    Shortcut {
        id: newNoteShortcut
        sequence: StandardKey.New
        enabled: page.shortcutsOn && page.noteFolder.length > 0
        onActivated: page.newNote()
    }

    // The toolbar's bold and italic, from the content field.
    Shortcut {
        id: boldShortcut
        sequence: StandardKey.Bold
        enabled: page.shortcutsOn && page.editing && contentArea.activeFocus
        onActivated: page.runFormat("bold")
    }
    Shortcut {
        id: italicShortcut
        sequence: StandardKey.Italic
        enabled: page.shortcutsOn && page.editing && contentArea.activeFocus
        onActivated: page.runFormat("italic")
    }

    Component { id: separatorDialog; NoteSeparatorDialog {} }
    ChatPreviewDialog { id: chatPreview }
    ImageViewerDialog { id: imageViewer }

    header: AppBar {
        objectName: "noteBar"
        showBack: true
        title: page.editing ? (editor.isNew ? App.strings.newNoteTitle : App.strings.editNoteTitle) : editor.fileTitle
        onBackClicked: page.close()

        AppIconButton {
            objectName: "editButton"
            visible: !page.editing
            enabled: !editor.loading
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/edit.svg"
            icon.color: AppTheme.onSurface
            ToolTip.text: App.strings.edit
            onClicked: page.startEditing()
        }
        AppIconButton {
            objectName: "saveBarButton"
            visible: page.editing && !editor.saving
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/check.svg"
            icon.color: AppTheme.onSurface
            tip: App.strings.save
            shortcutText: saveShortcut.nativeText
            onClicked: page.save()
        }
        BusyIndicator {
            visible: page.editing && editor.saving
            running: visible
            implicitWidth: 32
            implicitHeight: 32
        }
        AppBarAction {
            id: shareButton
            objectName: "shareButton"
            enabled: !editor.loading && !page.emptyNote && !Sharing.busy
            glyph: "share"
            tip: App.strings.share
            onClicked: Sharing.shareWithFeedback(shareButton, editor.activeAttachments(), editor.rendered(page.content))
        }
        AppIconButton {
            id: moreButton
            objectName: "moreButton"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/more_vert.svg"
            icon.color: AppTheme.onSurface
            ToolTip.text: App.strings.more
            onClicked: moreMenu.open()
            ThemedMenu {
                id: moreMenu
                objectName: "noteMenu"
                y: moreButton.height
                MenuItem {
                    objectName: "menuSeparator"
                    text: App.strings.noteSeparator
                    onTriggered: page.openSeparatorDialog()
                }
                MenuItem {
                    objectName: "menuPreview"
                    text: App.strings.preview
                    enabled: !page.emptyNote
                    onTriggered: page.openChatPreview()
                }
                MenuItem {
                    objectName: "menuAttach"
                    text: App.strings.attachMedia
                    visible: page.editing
                    height: visible ? implicitHeight : 0
                    onTriggered: page.attachMedia()
                }
                MenuItem {
                    objectName: "menuCopyNote"
                    text: App.strings.copyPlainText
                    enabled: !page.emptyNote
                    onTriggered: editor.copyNote(page.content, false)
                }
                MenuItem {
                    objectName: "menuCopyPlain"
                    text: App.strings.copyAsPlainText
                    enabled: !page.emptyNote
                    onTriggered: editor.copyNotePlain(page.content)
                }
                MenuItem {
                    objectName: "menuCopyWithMedia"
                    text: App.strings.copyForSocial
                    enabled: !page.emptyNote && editor.links.length > 0
                    onTriggered: editor.copyNote(page.content, true)
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: editor.loading
        running: visible
    }

    Flickable {
        id: scroller
        objectName: "noteScroller"
        anchors.fill: parent
        visible: !editor.loading
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            width: Math.min(760, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 12

            // --- view mode ---
            Label {
                objectName: "noteHeading"
                visible: !page.editing
                Layout.fillWidth: true
                text: titleField.text.length > 0 ? titleField.text : App.strings.newNoteTitle
                font.pixelSize: 24
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }
            Repeater {
                // Reads the separator so that a new one splits again.
                model: page.editing || editor.effectiveSeparator === undefined ? [] : editor.segments(page.content)
                delegate: AppCard {
                    id: piece
                    required property string modelData
                    objectName: "notePiece"
                    Layout.fillWidth: true
                    padding: 12
                    RowLayout {
                        anchors.fill: parent
                        spacing: 8
                        TextEdit {
                            objectName: "pieceText"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: piece.modelData
                            font: page.noteFont
                            onTextChanged: editor.spaceLines(textDocument)
                            Component.onCompleted: editor.spaceLines(textDocument)
                            color: AppTheme.onSurface
                            selectionColor: AppTheme.primaryContainer
                            selectedTextColor: AppTheme.onPrimaryContainer
                        }
                        AppIconButton {
                            objectName: "copyPiece"
                            Layout.alignment: Qt.AlignTop
                            icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
                            icon.color: AppTheme.onSurfaceVariant
                            ToolTip.text: App.strings.copy
                            onClicked: editor.copyText(piece.modelData)
                        }
                    }
                }
            }
            Label {
                objectName: "noContent"
                visible: !page.editing && editor.links.length === 0 && editor.effectiveSeparator !== undefined
                         && editor.segments(page.content).length === 0
                text: App.strings.noContents
                color: AppTheme.onSurfaceVariant
            }

            // --- edit mode ---
            AppTextField {
                id: titleField
                objectName: "titleField"
                visible: page.editing
                Layout.fillWidth: true
                label: App.strings.noteTitle
                hint: App.strings.noteTitleHint
                onSubmitted: contentArea.forceActiveFocus()
            }
            FormattingToolbar {
                objectName: "formattingToolbar"
                visible: page.editing
                Layout.fillWidth: true
                // The pending style at a caret, the selected text's own style otherwise.
                active: contentArea.selectedText.length === 0
                        ? { bold: editor.pendingBold, italic: editor.pendingItalic, strike: editor.pendingStrike }
                        : editor.styleOf(contentArea.selectedText)
                boldShortcut: boldShortcut.nativeText
                italicShortcut: italicShortcut.nativeText
                onTriggered: action => page.runFormat(action)
            }
            Rectangle {
                visible: page.editing
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(220, contentArea.implicitHeight + 28)
                radius: AppTheme.fieldRadius
                color: "transparent"
                border.width: contentArea.activeFocus ? 2 : 1
                border.color: contentArea.activeFocus ? AppTheme.primary : AppTheme.outline
                Label {
                    x: 12
                    y: 6
                    text: App.strings.noteContent
                    font.pixelSize: 12
                    color: contentArea.activeFocus ? AppTheme.primary : AppTheme.onSurfaceVariant
                }
                TextArea {
                    id: contentArea
                    objectName: "contentArea"
                    anchors.fill: parent
                    anchors.topMargin: 20
                    leftPadding: 12
                    rightPadding: 12
                    wrapMode: TextEdit.Wrap
                    font: page.noteFont
                    color: AppTheme.onSurface
                    background: null
                    selectByMouse: true
                    inputMethodHints: Qt.ImhMultiLine
                    Keys.onPressed: event => page.contentKey(event)
                    onTextChanged: {
                        page.content = text
                        if (page.restoring) editor.setLastText(text)
                        else page.applyEdit(editor.textChanged(text, inputMethodComposing, cursorPosition), true)
                    }
                    onCursorRectangleChanged: Qt.callLater(page.revealCaret)
                }
            }
            Flow {
                visible: page.editing
                Layout.fillWidth: true
                spacing: 8
                AppButton {
                    objectName: "saveButton"
                    kind: "filled"
                    text: App.strings.save
                    enabled: !editor.saving
                    onClicked: page.save()
                }
                AppButton {
                    objectName: "attachButton"
                    kind: "outlined"
                    text: App.strings.attachMedia
                    onClicked: page.attachMedia()
                }
                AppButton {
                    objectName: "separatorButton"
                    kind: "outlined"
                    text: App.strings.noteSeparator
                    ToolTip.visible: hovered
                    ToolTip.text: page.separatorTip()
                    onClicked: page.openSeparatorDialog()
                }
            }

            // --- attachments, both modes ---
            RowLayout {
                visible: editor.links.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label {
                    text: App.strings.attachments
                    font.pixelSize: 18
                    font.weight: AppTheme.titleWeight
                    color: AppTheme.onSurface
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "selectedAttachments"
                    visible: editor.selectedCount > 0
                    text: App.strings.selectedAttachments(editor.selectedCount)
                    color: AppTheme.onSurfaceVariant
                }
                AppButton {
                    objectName: "clearAttachmentSelection"
                    visible: editor.selectedCount > 0
                    kind: "text"
                    text: App.strings.clear
                    onClicked: editor.clearAttachmentSelection()
                }
            }
            NoteAttachmentStrip {
                objectName: "attachmentStrip"
                visible: editor.links.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 132
                items: editor.attachments
                onOpenRequested: (path, video) => page.openAttachment(path, video)
                onToggleRequested: path => editor.toggleAttachmentSelected(path)
                onCopyRequested: path => editor.copyAttachment(path)
                onDeleteRequested: path => page.confirmDeleteAttachment(path)
            }
        }
    }
}
