import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// "/accounting": balances over the whole ledger, a filter by account and the entries of the
// chosen account, newest first; entries open in the entry dialog.
AppPage {
    id: page
    objectName: "accountingScreen"
    readonly property alias model: ledger
    readonly property var accountNames: ["Orange Money", "MVola", "Airtel Money", App.strings.cash]
    readonly property var typeNames: [App.strings.purchase, App.strings.sale, App.strings.expense]

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    // `entry` is a row of the model, or null for a new entry. The dialog saves through the model
    // itself and closes only once the entry is written.
    function openEntry(entry) {
        Dialogs.showAppDialog(page, entryDialog, { entry: entry, ledger: ledger }).then(result => {
            if (result && result.action === "delete")
                ledger.remove(result.id)
        })
    }

    LedgerModel {
        id: ledger
        ledger: App.ledger
        onFailed: kind => { Ui.clearSnacks(); Ui.showSnack(App.strings.errorText(kind)) }
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }

    Component {
        id: entryDialog
        LedgerEntryDialog {}
    }

    header: AppBar {
        title: App.strings.accounting
        showBack: true
        onBackClicked: App.router.go("/menu")
        AppBarAction {
            objectName: "feesButton"
            glyph: "currency_exchange"
            tip: App.strings.fees
            onClicked: App.router.push("/fees")
        }
        EditModeButton { visible: ledger.hasWorkspace }
    }

    EmptyState {
        objectName: "needWorkspace"
        anchors.fill: parent
        visible: !ledger.hasWorkspace
        glyph: "folder_off"
        title: App.strings.needWorkspace
    }

    ListView {
        id: list
        objectName: "ledgerList"
        anchors.fill: parent
        visible: ledger.hasWorkspace
        clip: true
        bottomMargin: 88
        model: ledger

        header: ColumnLayout {
            width: ListView.view.width
            spacing: 12

            AppCard {
                objectName: "balanceCard"
                // Read as one text: the available balance, then each account's.
                Accessible.role: Accessible.StaticText
                Accessible.name: App.strings.availableBalance + ": " + ledger.availableBalance
                Accessible.description: page.accountNames.map((name, i) => name + ": " + (ledger.accountBalances[i] || ""))
                                                          .join(", ")
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 4
                    Label {
                        text: App.strings.availableBalance
                        color: AppTheme.onSurfaceVariant
                        font.pixelSize: 14
                    }
                    Label {
                        objectName: "availableBalance"
                        text: ledger.availableBalance
                        color: ledger.availableNegative ? AppTheme.error : AppTheme.onSurface
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        Layout.bottomMargin: 6
                    }
                    Repeater {
                        model: 4
                        Label {
                            required property int index
                            objectName: "accountBalance" + index
                            text: page.accountNames[index] + ": " + (ledger.accountBalances[index] || "")
                            color: AppTheme.onSurfaceVariant
                            font.pixelSize: 14
                        }
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                contentWidth: chips.implicitWidth + 32
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                AppChoiceChips {
                    id: chips
                    objectName: "accountFilter"
                    x: 16
                    width: implicitWidth
                    options: [{ value: -1, label: App.strings.all }].concat(
                                 page.accountNames.map((name, i) => ({ value: i, label: name })))
                    currentValue: ledger.filter
                    onActivated: value => ledger.filter = value
                }
            }

            Item { Layout.preferredHeight: 4 }
        }

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string entryId
            required property string note
            required property var date
            required property string dateText
            required property string amountText
            required property string amountDigits
            required property bool credit
            required property int account
            required property int entryType
            objectName: "ledgerRow"
            readonly property string title: note.length > 0 ? note : page.typeNames[entryType]
            readonly property string subtitle: [dateText, page.typeNames[entryType], page.accountNames[account]].join(" · ")
            readonly property string signedAmount: (credit ? "+" : "-") + amountText
            focusPolicy: Qt.StrongFocus
            Accessible.name: title + ", " + signedAmount + ", " + subtitle
            width: ListView.view.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 10
            bottomPadding: 10
            onClicked: page.openEntry({ entryId: entryId, note: note, date: date, dateText: dateText,
                                        amountText: amountText, amountDigits: amountDigits, credit: credit,
                                        account: account, entryType: entryType })

            contentItem: RowLayout {
                spacing: 16
                Rectangle {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 20
                    color: Qt.rgba(row.amountColor.r, row.amountColor.g, row.amountColor.b, 0.15)
                    AppIcon {
                        anchors.centerIn: parent
                        glyph: row.credit ? "south_west" : "north_east"
                        size: 20
                        color: row.amountColor
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "rowTitle"
                        Layout.fillWidth: true
                        text: row.title
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.pixelSize: 16
                        color: AppTheme.onSurface
                    }
                    Label {
                        objectName: "rowSubtitle"
                        Layout.fillWidth: true
                        text: row.subtitle
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: AppTheme.onSurfaceVariant
                    }
                }
                Label {
                    objectName: "rowAmount"
                    text: row.signedAmount
                    color: row.amountColor
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }
            readonly property color amountColor: credit ? AppTheme.success : AppTheme.error

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                height: 1
                visible: row.index < list.count - 1
                color: AppTheme.outlineVariant
            }
        }

        EmptyState {
            objectName: "noTransactions"
            y: list.headerItem ? list.headerItem.height : 0
            width: list.width
            height: Math.max(200, list.height - y - 88)
            visible: ledger.hasWorkspace && ledger.count === 0
            glyph: "wallet"
            title: App.strings.noTransactions
        }
    }

    RoundButton {
        objectName: "newTransactionButton"
        FocusRing { radius: 19 }
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: ledger.hasWorkspace && App.editMode.enabled
        height: 56
        radius: 16
        leftPadding: 20
        rightPadding: 24
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/add.svg"
        icon.color: AppTheme.onPrimaryContainer
        text: App.strings.newTransaction
        Material.background: AppTheme.primaryContainer
        Material.foreground: AppTheme.onPrimaryContainer
        onClicked: page.openEntry(null)
    }
}
