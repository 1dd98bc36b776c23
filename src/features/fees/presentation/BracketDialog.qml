import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One fee bracket: From, To and Fee. Closes with {action: "save", bracket} or
// {action: "delete"}; Cancel gives undefined.
AppDialog {
    id: dialog
    property var bracket: ({ min: 0, max: 0, fee: 0 })
    property bool existing: false
    property bool invalid: false

    function save() {
        const b = TariffGrids.bracketFromTexts(fromField.text, toField.text, feeField.text)
        if (b.min === undefined) {
            invalid = true
            return
        }
        done({ action: "save", bracket: b })
    }

    AppAmountField {
        id: fromField
        objectName: "bracketFrom"
        Layout.fillWidth: true
        label: App.strings.feeBracketFrom
        hint: App.strings.example("5 001")
        text: AmountFormat.groupThousands(dialog.bracket.min)
        onEdited: dialog.invalid = false
    }
    AppAmountField {
        id: toField
        objectName: "bracketTo"
        Layout.fillWidth: true
        label: App.strings.feeBracketTo
        hint: App.strings.example("10 000")
        text: AmountFormat.groupThousands(dialog.bracket.max)
        onEdited: dialog.invalid = false
    }
    AppAmountField {
        id: feeField
        objectName: "bracketFee"
        Layout.fillWidth: true
        label: App.strings.feeBracketFee
        hint: App.strings.example("350")
        text: AmountFormat.groupThousands(dialog.bracket.fee)
        onEdited: dialog.invalid = false
        onSubmitted: dialog.save()
    }
    Label {
        objectName: "bracketInvalid"
        visible: dialog.invalid
        Layout.fillWidth: true
        text: App.strings.feeBracketInvalid
        wrapMode: Text.Wrap
        color: AppTheme.error
    }

    actions: [
        AppButton {
            objectName: "deleteBracketButton"
            visible: dialog.existing
            kind: "text"
            destructive: true
            text: App.strings.delete
            onClicked: dialog.done({ action: "delete" })
        },
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: App.strings.cancel
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "saveBracketButton"
            kind: "filled"
            text: App.strings.save
            onClicked: dialog.save()
        }
    ]
}
