import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// The operators and their fee grids: open one to edit it, add an operator, or go back to the
// grids shipped with the application.
AppPage {
    id: page
    objectName: "tariffsScreen"
    readonly property alias book: tariffBook

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    // Stacked over the settings screen: the keys come here.
    Component.onCompleted: forceActiveFocus()

    TariffBook {
        id: tariffBook
        tariffs: App.tariffs
        onFailed: kind => { Ui.clearSnacks(); Ui.showSnack(App.strings.errorText(kind)) }
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }

    Component { id: editorPage; TariffEditorScreen {} }

    function openEditor(data, isNew) {
        const stack = page.StackView.view
        if (stack) stack.push(editorPage, { operatorData: data, isNew: isNew })
    }
    function addOperator() {
        Dialogs.showTextPromptDialog(page, App.strings.cancel, App.strings.add, App.strings.feeOperatorName,
                                     App.strings.feeAddOperator).then(answer => {
            if (answer === undefined) return
            const name = answer.trim()
            if (name.length === 0) return
            if (tariffBook.exists(name)) {
                Ui.clearSnacks()
                Ui.showSnack(App.strings.feeNameTaken)
                return
            }
            page.openEditor(tariffBook.newOperator(name), true)
        })
    }
    function confirmReset() {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.feeResetDefaults, App.strings.feeResetDefaults,
                                  { message: App.strings.feeResetConfirm, destructive: true })
            .then(ok => { if (ok) tariffBook.resetToDefaults() })
    }

    header: AppBar {
        title: App.strings.feeTariffs
        showBack: true
        onBackClicked: App.router.handleSystemBack()
        AppBarAction {
            objectName: "tariffsMenuButton"
            glyph: "more_vert"
            tip: App.strings.options
            onClicked: tariffsMenu.open()
            ThemedMenu {
                id: tariffsMenu
                y: parent.height
                MenuItem {
                    objectName: "resetTariffsItem"
                    text: App.strings.feeResetDefaults
                    onTriggered: page.confirmReset()
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "operatorList"
        anchors.fill: parent
        anchors.topMargin: 8
        bottomMargin: 88
        clip: true
        model: tariffBook.operators
        delegate: ItemDelegate {
            id: row
            required property var modelData
            objectName: "operatorRow"
            width: ListView.view.width
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData.official ? modelData.name : modelData.name + ", " + App.strings.feeEstimated
            leftPadding: 16
            rightPadding: 16
            onClicked: page.openEditor(tariffBook.operatorData(modelData.name), false)
            contentItem: RowLayout {
                spacing: 16
                AppIcon { glyph: "wallet"; color: AppTheme.onSurfaceVariant }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "operatorName"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        elide: Text.ElideRight
                        font.pixelSize: 16
                        color: AppTheme.onSurface
                    }
                    Label {
                        objectName: "operatorEstimated"
                        visible: !row.modelData.official
                        text: App.strings.feeEstimated
                        font.pixelSize: 13
                        color: AppTheme.onSurfaceVariant
                    }
                }
                AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }
        }
    }

    RoundButton {
        objectName: "addOperatorButton"
        FocusRing { radius: 19 }
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 56
        radius: 16
        leftPadding: 20
        rightPadding: 24
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
        icon.color: AppTheme.onPrimaryContainer
        text: App.strings.feeAddOperator
        Material.background: AppTheme.primaryContainer
        Material.foreground: AppTheme.onPrimaryContainer
        onClicked: page.addOperator()
    }
}
