import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// What a file holds before cleaning: a wait line until the inspection answers, a clean mark when
// nothing sensitive was found, otherwise every row with a search over keys and values; a line says
// when the file declares itself AI-generated.
AppCard {
    id: root
    // Finding maps as the cleaner service hands them over; null or undefined while inspecting.
    property var findings
    readonly property alias view: inspection
    // "reading", "clean" or "found".
    readonly property string phase: !inspection.findingsKnown ? "reading"
                                    : inspection.inspectionSensitive ? "found" : "clean"

    objectName: "inspectorCard"
    // The width comes from outside; wrapped lines must not feed it back.
    contentWidth: availableWidth

    CleanReportView {
        id: inspection
        strings: App.strings
        findings: root.findings
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        RowLayout {
            objectName: "inspectorReading"
            visible: root.phase === "reading"
            spacing: 12
            BusyIndicator {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                running: parent.visible
            }
            Text {
                text: App.strings.inspectingFile
                font.pixelSize: 14
                color: AppTheme.onSurfaceVariant
            }
        }

        RowLayout {
            objectName: "inspectorClean"
            visible: root.phase === "clean"
            Layout.fillWidth: true
            spacing: 12
            AppIcon {
                glyph: "check_circle"
                color: AppTheme.success
                size: 22
            }
            Text {
                Layout.fillWidth: true
                text: App.strings.noMetadataFound
                font.pixelSize: 14
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            objectName: "inspectorAiGenerated"
            visible: inspection.findingsKnown && inspection.declaresAiGenerated
            Layout.fillWidth: true
            spacing: 12
            AppIcon {
                glyph: "info"
                color: AppTheme.primary
                size: 22
            }
            Text {
                Layout.fillWidth: true
                text: App.strings.declaresAiGenerated
                font.pixelSize: 14
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }
        }

        ColumnLayout {
            objectName: "inspectorFound"
            visible: root.phase === "found"
            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "inspectorCount"
                Layout.fillWidth: true
                text: App.strings.metadataFoundCount(inspection.inspectionRows.length)
                font.pixelSize: 15
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }
            AppTextField {
                id: search
                objectName: "metadataSearch"
                Layout.fillWidth: true
                dense: true
                hint: App.strings.searchMetadata
                leading: Component {
                    AppIcon { glyph: "search"; color: AppTheme.onSurfaceVariant; size: 20 }
                }
            }
            MetaTable {
                objectName: "inspectorTable"
                Layout.fillWidth: true
                title: App.strings.cleanTotalHeading
                rows: inspection.filterRows(inspection.inspectionRows, search.text)
            }
        }
    }
}
