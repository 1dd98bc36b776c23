import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One operator: its name, the official flag and working copies of its four grids; nothing is
// stored before Save.
AppPage {
    id: page
    objectName: "tariffEditor"
    // From TariffBook.operatorData / newOperator.
    property var operatorData: ({})
    property bool isNew: false

    readonly property string storedName: operatorData.name || ""
    property bool official: !!operatorData.official
    property var withdrawGrid: operatorData.withdraw || []
    property var transferGrid: operatorData.transfer || []
    property var otherGrid: operatorData.transferOther || []
    property var appGrid: operatorData.transferApp || []
    property alias nameText: nameField.text
    property bool _closing: false

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    // Stacked over the settings screen: the keys come here.
    Component.onCompleted: forceActiveFocus()

    function close() {
        _closing = true
        const stack = page.StackView.view
        if (stack) stack.pop()
    }
    function save() {
        const problem = book.check(nameField.text, storedName, withdrawGrid, transferGrid)
        if (problem.length > 0) {
            Ui.clearSnacks()
            Ui.showSnack(problem === "name" ? App.strings.feeOperatorName
                         : problem === "taken" ? App.strings.feeNameTaken : App.strings.feeNeedGrids)
            return
        }
        book.save({ name: nameField.text.trim(), official: official, withdraw: withdrawGrid,
                    transfer: transferGrid, transferOther: otherGrid, transferApp: appGrid },
                  isNew ? "" : storedName)
    }
    function confirmDelete() {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.delete, App.strings.feeDeleteOperator,
                                  { destructive: true })
            .then(ok => { if (ok) book.remove(page.storedName) })
    }
    function confirmRestore() {
        Dialogs.showConfirmDialog(page, App.strings.cancel, App.strings.feeRestoreOfficial, App.strings.feeRestoreOfficial,
                                  { message: App.strings.feeRestoreOfficialConfirm })
            .then(ok => { if (ok) book.restoreOfficial(page.storedName) })
    }

    TariffBook {
        id: book
        tariffs: App.tariffs
        onSaved: page.close()
        onFailed: kind => { Ui.clearSnacks(); Ui.showSnack(App.strings.errorText(kind)) }
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }

    header: AppBar {
        title: page.isNew ? App.strings.feeAddOperator : page.storedName
        showBack: true
        onBackClicked: page.close()
        AppBarAction {
            objectName: "deleteOperatorButton"
            visible: !page.isNew
            enabled: !book.busy
            glyph: "bin"
            tip: App.strings.delete
            icon.color: AppTheme.error
            onClicked: page.confirmDelete()
        }
        AppButton {
            objectName: "saveOperatorButton"
            kind: "text"
            enabled: !book.busy
            text: App.strings.save
            onClicked: page.save()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            AppTextField {
                id: nameField
                objectName: "operatorNameField"
                Layout.fillWidth: true
                label: App.strings.feeOperatorName
                text: page.storedName
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: App.strings.feeVerifiedSwitch
                    wrapMode: Text.Wrap
                    color: AppTheme.onSurface
                }
                Switch {
                    objectName: "officialSwitch"
                    Accessible.name: App.strings.feeVerifiedSwitch
                    checked: page.official
                    onToggled: page.official = checked
                }
            }
            AppButton {
                objectName: "restoreOfficialButton"
                visible: !page.isNew && book.isBuiltIn(page.storedName)
                kind: "outlined"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/restart.svg"
                text: App.strings.feeRestoreOfficial
                onClicked: page.confirmRestore()
            }
        }

        AppTabBarView {
            id: tabs
            objectName: "gridTabs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            tabs: [App.strings.feeTabWithdraw, App.strings.feeTabSame, App.strings.feeTabOther, App.strings.feeTabApp]

            TariffGridEditor {
                objectName: "withdrawGrid"
                title: App.strings.feeWithdraw
                grid: page.withdrawGrid
                onGridEdited: grid => page.withdrawGrid = grid
            }
            TariffGridEditor {
                objectName: "transferGrid"
                title: App.strings.feeGridSame
                grid: page.transferGrid
                onGridEdited: grid => page.transferGrid = grid
            }
            TariffGridEditor {
                objectName: "otherGrid"
                title: App.strings.feeGridOther
                optional: true
                grid: page.otherGrid
                onGridEdited: grid => page.otherGrid = grid
            }
            TariffGridEditor {
                objectName: "appGrid"
                title: App.strings.feeGridApp
                optional: true
                grid: page.appGrid
                onGridEdited: grid => page.appGrid = grid
            }
        }
    }
}
