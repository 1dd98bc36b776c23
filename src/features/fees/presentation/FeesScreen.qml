import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/fees": the cheapest way to withdraw or transfer an amount with one operator, recomputed on
// every keystroke.
AppPage {
    id: page
    objectName: "feesScreen"
    readonly property alias calculator: calc

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    FeeCalculator {
        id: calc
        tariffs: App.tariffs
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }

    header: AppBar {
        title: App.strings.fees
        showBack: true
        onBackClicked: if (!App.router.pop()) App.router.go("/accounting")
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: Math.min(scroller.width - 32, 720)
            spacing: 12

            AppSectionLabel { text: App.strings.feeOperator }
            AppChoiceChips {
                objectName: "operatorChips"
                Layout.fillWidth: true
                options: calc.operatorNames.map(name => ({ value: name, label: name }))
                currentValue: calc.operatorName
                onActivated: value => calc.selectOperator(value)
            }
            Label {
                objectName: "estimatedWarning"
                visible: !calc.official
                Layout.fillWidth: true
                text: App.strings.feeUnverified
                wrapMode: Text.Wrap
                color: AppTheme.error
            }
            AppSegmentedButton {
                objectName: "kindChoice"
                Layout.fillWidth: true
                options: [{ value: 0, label: App.strings.feeWithdraw }, { value: 1, label: App.strings.feeTransfer }]
                currentValue: calc.kind
                onActivated: value => calc.kind = value
            }
            AppSectionLabel {
                visible: calc.kind === 1
                text: App.strings.feeTo
            }
            AppSegmentedButton {
                objectName: "targetChoice"
                visible: calc.kind === 1
                Layout.fillWidth: true
                options: [{ value: 0, label: calc.operatorName }, { value: 1, label: calc.otherNames }]
                currentValue: calc.target
                onActivated: value => calc.target = value
            }
            AppSegmentedButton {
                objectName: "channelChoice"
                visible: calc.kind === 1 && calc.target === 0 && calc.hasAppGrid
                Layout.fillWidth: true
                options: [{ value: false, label: App.strings.feeChannelUssd }, { value: true, label: App.strings.feeChannelApp }]
                currentValue: calc.viaApp
                onActivated: value => calc.viaApp = value
            }
            AppAmountField {
                objectName: "feeAmountField"
                Layout.fillWidth: true
                label: App.strings.amount
                hint: App.strings.example("50 000")
                onTextChanged: calc.amountText = text
            }
            Label {
                objectName: "noPlan"
                visible: calc.amountValid && !calc.hasPlan
                Layout.fillWidth: true
                text: App.strings.feeNoPlan
                wrapMode: Text.Wrap
                color: AppTheme.error
            }

            AppCard {
                objectName: "planCard"
                visible: calc.hasPlan
                // Read as the card shows it: operator and total, then the parts and the saving.
                Accessible.role: Accessible.StaticText
                Accessible.name: [calc.operatorName, App.strings.feeBest, planTotal.text].join(", ")
                Accessible.description: calc.split
                    ? [planOps.text].concat(calc.partLines, calc.hasSavings ? [planSavings.text] : []).join(", ")
                    : ""
                Layout.fillWidth: true
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        Label {
                            objectName: "planOperator"
                            text: calc.operatorName
                            font.weight: Font.Bold
                            font.pixelSize: 16
                            color: AppTheme.onSurface
                        }
                        Rectangle {
                            implicitWidth: bestLabel.implicitWidth + 16
                            implicitHeight: 24
                            radius: 8
                            color: AppTheme.secondaryContainer
                            Label {
                                id: bestLabel
                                anchors.centerIn: parent
                                text: App.strings.feeBest
                                font.pixelSize: 12
                                color: AppTheme.onSecondaryContainer
                            }
                        }
                    }
                    Label {
                        id: planTotal
                        objectName: "planTotal"
                        Layout.fillWidth: true
                        text: App.strings.feeTotal + ": " + calc.totalFee + " · "
                              + (calc.split ? App.strings.feeSplit : App.strings.feeDirect)
                        wrapMode: Text.Wrap
                        font.pixelSize: 22
                        font.weight: AppTheme.titleWeight
                        color: AppTheme.onSurface
                    }
                    Label {
                        id: planOps
                        objectName: "planOps"
                        visible: calc.split
                        text: App.strings.feeOps(calc.operationCount)
                        color: AppTheme.onSurfaceVariant
                    }
                    // A plain column: Qt 6.4 layouts can crash while a Repeater inside them
                    // replaces its items during a relayout.
                    Column {
                        Layout.fillWidth: true
                        spacing: 4
                        Repeater {
                            model: calc.split ? calc.partLines : []
                            Label {
                                required property string modelData
                                objectName: "planPart"
                                text: modelData
                                color: AppTheme.onSurface
                            }
                        }
                    }
                    Label {
                        id: planSavings
                        objectName: "planSavings"
                        visible: calc.split && calc.hasSavings
                        text: App.strings.feeSaves(calc.savings)
                        color: AppTheme.success
                        font.weight: Font.Bold
                    }
                }
            }

            Label {
                objectName: "feesDisclaimer"
                Layout.fillWidth: true
                Layout.topMargin: 8
                // The string table has no key for this line.
                text: App.strings.feeGridsNote
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.onSurfaceVariant
            }
        }
    }
}
