import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One fee grid: its brackets sorted by From, each opening the bracket dialog, and "Add a
// bracket". Every change hands the sorted grid back through gridEdited.
Flickable {
    id: editor
    property string title
    property bool optional: false
    property var grid: []

    signal gridEdited(var grid)

    readonly property bool overlapping: TariffGrids.overlaps(grid)

    function editBracket(index) {
        const existing = index >= 0
        const bracket = existing ? grid[index] : TariffGrids.proposedBracket(grid)
        Dialogs.showAppDialog(editor, bracketDialog, { bracket: bracket, existing: existing }).then(result => {
            if (!result) return
            const next = grid.slice()
            if (result.action === "delete") next.splice(index, 1)
            else if (existing) next[index] = result.bracket
            else next.push(result.bracket)
            gridEdited(TariffGrids.sortedByMin(next))
        })
    }

    Component { id: bracketDialog; BracketDialog {} }

    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: editor.width - 32
        spacing: 8

        Label {
            objectName: "gridTitle"
            text: editor.title
            font.pixelSize: 18
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
        }
        Label {
            visible: editor.optional
            Layout.fillWidth: true
            text: App.strings.feeGridOptional
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.onSurfaceVariant
        }
        Label {
            objectName: "gridOverlap"
            visible: editor.overlapping
            text: App.strings.feeBracketOverlap
            color: AppTheme.error
        }
        Label {
            objectName: "gridEmpty"
            visible: editor.grid.length === 0
            text: App.strings.feeGridEmpty
            color: AppTheme.onSurfaceVariant
        }
        // A plain column: Qt 6.4 layouts can crash while a Repeater inside them replaces its
        // items during a relayout.
        Column {
            Layout.fillWidth: true
            Repeater {
                model: editor.grid
                delegate: ItemDelegate {
                    id: bracketRow
                    required property var modelData
                    required property int index
                    objectName: "bracketRow"
                    width: parent ? parent.width : 0
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: bracketRange.text + ", " + bracketFee.text
                    onClicked: editor.editBracket(index)
                    contentItem: RowLayout {
                        Label {
                            id: bracketRange
                            objectName: "bracketRange"
                            Layout.fillWidth: true
                            text: TariffGrids.formatAr(bracketRow.modelData.min) + " : " + TariffGrids.formatAr(bracketRow.modelData.max)
                            elide: Text.ElideRight
                            color: AppTheme.onSurface
                        }
                        Label {
                            id: bracketFee
                            objectName: "bracketFeeText"
                            text: TariffGrids.formatAr(bracketRow.modelData.fee)
                            font.weight: Font.Bold
                            color: AppTheme.onSurface
                        }
                    }
                }
            }
        }
        AppButton {
            objectName: "addBracketButton"
            kind: "tonal"
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
            text: App.strings.feeAddBracket
            onClicked: editor.editBracket(-1)
        }
    }
}
