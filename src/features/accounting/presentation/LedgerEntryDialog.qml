import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// One ledger entry: read-only with an Edit button, or the form (new entry, or edit mode on).
// Save writes through `ledger` and closes with {action: "saved"} once written; a failed save
// keeps the form open with the failure's text. Delete closes with {action: "delete", id};
// Cancel and Close give undefined.
AppDialog {
    id: dialog
    // A row of LedgerModel (entryId, date, amountDigits, amountText, account, entryType, credit,
    // note), or null for a new entry.
    property var entry: null
    property bool editing: entry === null || App.editMode.enabled

    readonly property bool isNew: entry === null
    readonly property var accountNames: ["Orange Money", "MVola", "Airtel Money", App.strings.cash]
    readonly property var typeNames: [App.strings.purchase, App.strings.sale, App.strings.expense]

    // Form state; account, type and direction use the enums' order (direction 0 is credit).
    property int account: isNew ? 3 : entry.account
    property int entryType: isNew ? 1 : entry.entryType
    property int direction: isNew ? 0 : (entry.credit ? 0 : 1)
    property date date: isNew ? new Date() : entry.date
    property alias amountText: amountField.text
    property alias noteText: noteField.text
    property bool amountInvalid: false
    // The LedgerModel that saves the entry.
    property var ledger: null
    property int _request: 0
    readonly property bool saving: _request > 0
    property string failure: ""

    function setType(type) {
        entryType = type
        direction = type === 1 ? 0 : 1
    }
    function save() {
        const amount = AmountFormat.parse(amountField.text)
        if (amount === undefined || amount < 1) {
            amountInvalid = true
            return
        }
        if (saving || !ledger) return
        failure = ""
        _request = ledger.save(isNew ? "" : entry.entryId, date, amountField.text, account, entryType, direction,
                               noteField.text)
        if (_request === 0) amountInvalid = true
    }
    Connections {
        target: dialog.ledger
        function onSaveFinished(request, errorKind) {
            if (request !== dialog._request) return
            dialog._request = 0
            if (errorKind < 0) dialog.done({ action: "saved" })
            else dialog.failure = App.strings.errorText(errorKind)
        }
    }
    function pickDate() {
        Dialogs.showAppDialog(dialog.parent, datePicker, { selectedDate: dialog.date, cancelLabel: App.strings.cancel })
            .then(d => { if (d !== undefined) dialog.date = d })
    }

    title: editing ? (isNew ? App.strings.newTransaction : App.strings.editTransaction) : typeNames[entry.entryType]

    titleActions: [
        AppBarAction {
            objectName: "editEntryButton"
            visible: !dialog.editing
            glyph: "edit"
            tip: App.strings.edit
            icon.color: AppTheme.onSurfaceVariant
            onClicked: dialog.editing = true
        }
    ]

    Component {
        id: datePicker
        AppDatePickerDialog {}
    }

    // Read-only rows.
    GridLayout {
        visible: !dialog.editing
        columns: 2
        columnSpacing: 16
        rowSpacing: 8
        Layout.fillWidth: true
        Label { text: App.strings.amount; color: AppTheme.onSurfaceVariant }
        Label {
            objectName: "entryAmount"
            text: dialog.isNew ? "" : (dialog.entry.credit ? "+" : "-") + dialog.entry.amountText
            color: dialog.isNew || dialog.entry.credit ? AppTheme.success : AppTheme.error
            font.weight: Font.Bold
            Layout.fillWidth: true
        }
        Label { text: App.strings.account; color: AppTheme.onSurfaceVariant }
        Label {
            objectName: "entryAccount"
            text: dialog.isNew ? "" : dialog.accountNames[dialog.entry.account]
            color: AppTheme.onSurface
            Layout.fillWidth: true
        }
        Label { text: App.strings.date; color: AppTheme.onSurfaceVariant }
        Label {
            objectName: "entryDate"
            text: dialog.isNew ? "" : dialog.entry.dateText
            color: AppTheme.onSurface
            Layout.fillWidth: true
        }
        Label {
            visible: !dialog.isNew && dialog.entry.note.length > 0
            text: App.strings.note
            color: AppTheme.onSurfaceVariant
            Layout.alignment: Qt.AlignTop
        }
        Label {
            objectName: "entryNote"
            visible: !dialog.isNew && dialog.entry.note.length > 0
            text: dialog.isNew ? "" : dialog.entry.note
            wrapMode: Text.Wrap
            color: AppTheme.onSurface
            Layout.fillWidth: true
        }
    }

    // The form.
    AppSegmentedButton {
        objectName: "directionChoice"
        visible: dialog.editing
        Layout.fillWidth: true
        options: [{ value: 0, label: App.strings.credit }, { value: 1, label: App.strings.debit }]
        currentValue: dialog.direction
        onActivated: value => dialog.direction = value
    }
    ColumnLayout {
        visible: dialog.editing
        spacing: 2
        Layout.fillWidth: true
        Label { text: App.strings.type; color: AppTheme.onSurfaceVariant; font.pixelSize: 12 }
        AppComboBox {
            objectName: "typeChoice"
            Layout.fillWidth: true
            model: dialog.typeNames
            currentIndex: dialog.entryType
            onActivated: index => dialog.setType(index)
        }
    }
    ColumnLayout {
        visible: dialog.editing
        spacing: 2
        Layout.fillWidth: true
        Label { text: App.strings.account; color: AppTheme.onSurfaceVariant; font.pixelSize: 12 }
        AppComboBox {
            objectName: "accountChoice"
            Layout.fillWidth: true
            model: dialog.accountNames
            currentIndex: dialog.account
            onActivated: index => dialog.account = index
        }
    }
    AppAmountField {
        id: amountField
        objectName: "amountField"
        visible: dialog.editing
        Layout.fillWidth: true
        label: App.strings.amount
        hint: App.strings.example("25 000")
        text: dialog.isNew ? "" : dialog.entry.amountDigits
        errorText: dialog.amountInvalid ? App.strings.invalidAmount : ""
        onEdited: dialog.amountInvalid = false
        onSubmitted: dialog.save()
    }
    AppTextField {
        objectName: "dateField"
        visible: dialog.editing
        Layout.fillWidth: true
        label: App.strings.date
        readOnly: true
        text: Qt.formatDate(dialog.date, "dd/MM/yyyy")
        trailing: Component {
            AppBarAction {
                objectName: "pickDateButton"
                glyph: "calendar"
                tip: App.strings.pickDate
                icon.color: AppTheme.onSurfaceVariant
                onClicked: dialog.pickDate()
            }
        }
        // The whole field opens the calendar, from the mouse and from the keyboard.
        Accessible.role: Accessible.Button
        Accessible.name: label + ": " + text
        Keys.onReturnPressed: event => { dialog.pickDate(); event.accepted = true }
        Keys.onEnterPressed: event => { dialog.pickDate(); event.accepted = true }
        Keys.onSpacePressed: event => { dialog.pickDate(); event.accepted = true }
        TapHandler { onTapped: dialog.pickDate() }
    }
    AppTextField {
        id: noteField
        objectName: "noteField"
        visible: dialog.editing
        Layout.fillWidth: true
        label: App.strings.note
        minLines: 1
        maxLines: 3
        text: dialog.isNew ? "" : dialog.entry.note
    }

    Label {
        objectName: "entryFailure"
        visible: dialog.failure.length > 0
        Layout.fillWidth: true
        text: dialog.failure
        wrapMode: Text.Wrap
        color: AppTheme.error
    }

    actions: [
        AppButton {
            objectName: "deleteEntryButton"
            visible: dialog.editing && !dialog.isNew
            kind: "text"
            destructive: true
            text: App.strings.delete
            onClicked: dialog.done({ action: "delete", id: dialog.entry.entryId })
        },
        AppButton {
            objectName: "cancelButton"
            visible: dialog.editing
            kind: "text"
            text: App.strings.cancel
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "saveEntryButton"
            visible: dialog.editing
            kind: "filled"
            text: App.strings.save
            enabled: !dialog.saving
            onClicked: dialog.save()
        },
        AppButton {
            objectName: "closeButton"
            visible: !dialog.editing
            kind: "text"
            text: App.strings.closeAction
            onClicked: dialog.close()
        }
    ]
}
