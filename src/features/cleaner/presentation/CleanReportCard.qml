import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The outcome of one clean, in the tones of its status. The header toggles the card (tap, Enter
// or Space); the open card lists what was found, what went and what stayed, and the limits.
Rectangle {
    id: root
    // A report map as the cleaner service hands it to the screens.
    property var report: ({})
    property bool expanded: false
    property bool valuesHidden: false
    signal toggled()

    readonly property alias view: reportView
    readonly property bool sideBySide: width >= 480
    readonly property string status: reportView.status

    // Background, text and accent (icon and title) colours by status.
    readonly property var tones: {
        switch (status) {
        case "verifiedClean":
            return { fill: AppTheme.primaryContainer, ink: AppTheme.onPrimaryContainer,
                     accent: AppTheme.onPrimaryContainer, glyph: "check_circle" }
        case "cleanedWithCaveats":
            return { fill: AppTheme.secondaryContainer, ink: AppTheme.onSecondaryContainer,
                     accent: AppTheme.onSecondaryContainer, glyph: "task_alt" }
        case "residualFound":
        case "unsupported":
            return { fill: AppTheme.tertiaryContainer, ink: AppTheme.onTertiaryContainer,
                     accent: AppTheme.onTertiaryContainer, glyph: "warning" }
        default:
            return { fill: Qt.tint(AppTheme.surface, Qt.alpha(AppTheme.error, 0.16)),
                     ink: AppTheme.onSurface, accent: AppTheme.error, glyph: "error" }
        }
    }

    objectName: "reportCard"
    color: tones.fill
    radius: AppTheme.cardRadius
    implicitHeight: content.implicitHeight + 2 * content.anchors.margins
    implicitWidth: 360

    CleanReportView {
        id: reportView
        strings: App.strings
        report: root.report || ({})
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // The tappable header.
        Item {
            id: header
            objectName: "reportHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: reportView.title
            // The rest of what the header and the limits say, for a screen reader.
            Accessible.description: [reportView.detail, reportView.removedLine].concat(reportView.caveatTexts)
                                        .filter(t => t.length > 0).join(". ")

            Keys.onReturnPressed: root.toggled()
            Keys.onEnterPressed: root.toggled()
            Keys.onSpacePressed: root.toggled()

            // Takes the press for itself: in a modal dialog a passive grab let the tap through to
            // the screen below.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: { header.forceActiveFocus(); root.toggled() }
            }

            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: root.tones.accent
                visible: header.activeFocus
            }

            RowLayout {
                id: headerRow
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12

                AppIcon {
                    objectName: "reportStatusIcon"
                    Layout.alignment: Qt.AlignTop
                    glyph: root.tones.glyph
                    color: root.tones.accent
                    size: 24
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "reportTitle"
                        Layout.fillWidth: true
                        text: reportView.title
                        font.pixelSize: 15
                        font.weight: AppTheme.titleWeight
                        color: root.tones.accent
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "reportDetail"
                        Layout.fillWidth: true
                        text: reportView.detail
                        font.pixelSize: 13
                        color: root.tones.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "reportRemovedLine"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: reportView.removedLine
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: root.tones.ink
                        wrapMode: Text.Wrap
                    }
                }
                AppIcon {
                    objectName: "reportChevron"
                    Layout.alignment: Qt.AlignTop
                    glyph: "expand_more"
                    rotation: root.expanded ? 180 : 0
                    color: root.tones.ink
                    size: 24
                }
            }
        }

        // The open card.
        ColumnLayout {
            objectName: "reportBody"
            Layout.fillWidth: true
            visible: root.expanded
            spacing: 12

            AppButton {
                objectName: "valuesToggle"
                visible: reportView.totalRows.length > 0
                // Tonal: readable on every status tone.
                kind: "tonal"
                implicitHeight: 32
                text: root.valuesHidden ? App.strings.cleanShowValues : App.strings.cleanHideValues
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/"
                             + (root.valuesHidden ? "visibility" : "visibility_off") + ".svg"
                onClicked: root.valuesHidden = !root.valuesHidden
            }

            // Side by side from 480 px, else one above the other.
            Item {
                id: tables
                readonly property real gap: root.sideBySide ? 16 : 12
                readonly property real cellWidth: root.sideBySide ? (width - gap) / 2 : width
                Layout.fillWidth: true
                Layout.preferredHeight: root.sideBySide
                                        ? Math.max(totalTable.height, removedTable.height)
                                        : removedTable.y + removedTable.height
                visible: reportView.totalRows.length > 0

                MetaTable {
                    id: totalTable
                    objectName: "totalTable"
                    width: tables.cellWidth
                    height: implicitHeight
                    title: App.strings.cleanTotalHeading
                    rows: reportView.totalRows
                    valuesHidden: root.valuesHidden
                    textColor: root.tones.ink
                }
                MetaTable {
                    id: removedTable
                    objectName: "removedTable"
                    x: root.sideBySide ? tables.cellWidth + tables.gap : 0
                    y: root.sideBySide ? 0 : totalTable.height + tables.gap
                    width: tables.cellWidth
                    height: implicitHeight
                    title: App.strings.cleanRemovedHeading
                    rows: reportView.removedRows
                    valuesHidden: root.valuesHidden
                    textColor: root.tones.ink
                }
            }

            MetaTable {
                objectName: "remainingTable"
                Layout.fillWidth: true
                visible: reportView.remainingRows.length > 0
                title: App.strings.cleanRemainingHeading
                rows: reportView.remainingRows
                valuesHidden: root.valuesHidden
                textColor: root.tones.ink
            }

            MetaTable {
                objectName: "keptTable"
                Layout.fillWidth: true
                visible: reportView.keptRows.length > 0
                title: App.strings.cleanKeptHeading
                rows: reportView.keptRows
                valuesHidden: root.valuesHidden
                textColor: root.tones.ink
            }

            Repeater {
                model: reportView.caveatTexts
                delegate: RowLayout {
                    required property string modelData
                    objectName: "caveatLine"
                    Layout.fillWidth: true
                    spacing: 8
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        glyph: "info"
                        color: root.tones.ink
                        size: 18
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData
                        font.pixelSize: 13
                        color: root.tones.ink
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
