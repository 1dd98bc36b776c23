import QtQuick
import QtQuick.Controls
import Tolvane

// An answer drawn from its Markdown subset: paragraphs of rich text and code blocks, a blinking
// caret after the text while it is being written, path chips that open what they name.
Column {
    id: rich
    property string text
    property bool streaming: false
    property int fontPixelSize: 15
    readonly property alias blocks: blocks

    spacing: 0

    RichMessageModel {
        id: blocks
        text: rich.text
        streaming: rich.streaming
        root: App.workspace.root
        fontPixelSize: rich.fontPixelSize
        accentColor: AppTheme.primary
        mutedColor: AppTheme.onSurfaceVariant
        codeBackground: Qt.alpha(AppTheme.primary, 0.10)
    }

    function openChip(link) {
        const chip = blocks.chip(link)
        if (!chip.path) return
        if (!chip.exists) {
            Ui.clearSnacks()
            Ui.showSnack(App.strings.itemNotFound)
            return
        }
        App.router.push(App.router.entryRoute(chip.kind, chip.path))
    }
    // What a click on the link does: a chip opens its item, any other link the browser.
    function activate(link) {
        if (link.startsWith("chip:")) openChip(link)
        else Qt.openUrlExternally(link)
    }
    function copyChip(link) {
        const chip = blocks.chip(link)
        if (!chip.path) return
        ShareCenter.copyToClipboard(chip.path, [], ok => {
            Ui.clearSnacks()
            Ui.showSnack(ok ? App.strings.pathCopied : App.strings.copyFailed)
        })
    }

    Repeater {
        model: blocks
        delegate: Loader {
            id: piece
            required property string kind
            required property string html
            required property string code
            required property string language
            required property bool caret
            required property int gap
            required property bool last
            width: rich.width
            sourceComponent: kind === "code" ? codeComponent : proseComponent

            Component {
                id: proseComponent
                Item {
                    implicitHeight: prose.implicitHeight + prose.y
                    TextEdit {
                        id: prose
                        objectName: "prose"
                        y: piece.gap > 0 ? Math.round(piece.gap * rich.fontPixelSize * 1.35) : 0
                        width: parent.width
                        text: piece.html
                        textFormat: TextEdit.RichText
                        readOnly: true
                        selectByMouse: false
                        wrapMode: TextEdit.Wrap
                        color: AppTheme.onSurface
                        font.pixelSize: rich.fontPixelSize
                        Accessible.role: Accessible.StaticText
                        Accessible.name: getText(0, length)
                        onLinkActivated: link => rich.activate(link)
                        HoverHandler {
                            cursorShape: prose.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
                        }
                        ToolTip.visible: prose.hoveredLink.startsWith("chip:")
                        ToolTip.text: prose.hoveredLink.startsWith("chip:") ? rich.blocks.chip(prose.hoveredLink).written || "" : ""
                        ToolTip.delay: 500
                        TapHandler {
                            acceptedButtons: Qt.LeftButton
                            onLongPressed: {
                                const link = prose.linkAt(point.position.x, point.position.y)
                                if (link.startsWith("chip:")) rich.copyChip(link)
                                else rich.longPressed()
                            }
                        }
                        // The writing caret, after the last character of the answer.
                        Rectangle {
                            id: caret
                            objectName: "streamCaret"
                            visible: rich.streaming && piece.last
                            readonly property rect end: visible ? prose.positionToRectangle(prose.length) : Qt.rect(0, 0, 0, 0)
                            x: end.x + 2
                            y: end.y + (end.height - height) / 2
                            width: 8
                            height: Math.round(rich.fontPixelSize * 1.1)
                            color: AppTheme.primary
                            ChatBlink { target: caret; running: caret.visible }
                        }
                    }
                }
            }
            Component {
                id: codeComponent
                Item {
                    implicitHeight: codeBlock.implicitHeight + 12
                    ChatCodeBlock {
                        id: codeBlock
                        y: 6
                        width: parent.width
                        code: piece.code
                        language: piece.language
                        caret: piece.caret
                    }
                }
            }
        }
    }
    signal longPressed()
}
