import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A month calendar between `from` and `to` (inclusive days), starting on `selectedDate`.
// Tapping a day closes it with midnight of that day; dismissing gives undefined.
AppDialog {
    id: dialog
    property date selectedDate: new Date()
    property date from: new Date(2000, 0, 1)
    property date to: new Date(2100, 0, 1)
    property string cancelLabel

    property int _year: selectedDate.getFullYear()
    property int _month: selectedDate.getMonth()
    readonly property date _chosen: new Date(selectedDate.getFullYear(), selectedDate.getMonth(), selectedDate.getDate())

    function _inRange(d) {
        const day = new Date(d.getFullYear(), d.getMonth(), d.getDate())
        const lo = new Date(from.getFullYear(), from.getMonth(), from.getDate())
        const hi = new Date(to.getFullYear(), to.getMonth(), to.getDate())
        return day >= lo && day <= hi
    }
    function _step(delta) {
        let m = _month + delta
        let y = _year + Math.floor(m / 12)
        m = ((m % 12) + 12) % 12
        if (y * 12 + m < from.getFullYear() * 12 + from.getMonth()) return
        if (y * 12 + m > to.getFullYear() * 12 + to.getMonth()) return
        _year = y
        _month = m
    }

    title: grid.locale.standaloneMonthName(_month, Locale.LongFormat) + " " + _year

    titleActions: [
        AppIconButton {
            objectName: "previousMonth"
            tip: App.strings.previous
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/back.svg"
            icon.color: AppTheme.onSurfaceVariant
            enabled: dialog._year * 12 + dialog._month > dialog.from.getFullYear() * 12 + dialog.from.getMonth()
            onClicked: dialog._step(-1)
        },
        AppIconButton {
            objectName: "nextMonth"
            tip: App.strings.next
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/chevron_right.svg"
            icon.color: AppTheme.onSurfaceVariant
            enabled: dialog._year * 12 + dialog._month < dialog.to.getFullYear() * 12 + dialog.to.getMonth()
            onClicked: dialog._step(1)
        }
    ]

    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        DayOfWeekRow {
            locale: grid.locale
            Layout.fillWidth: true
            delegate: Label {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                color: AppTheme.onSurfaceVariant
                font.pixelSize: 12
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            month: dialog._month
            year: dialog._year
            locale: Qt.locale()
            Layout.fillWidth: true
            Layout.preferredHeight: 6 * 40
            delegate: AbstractButton {
                id: day
                required property var model
                readonly property bool chosen: model.year === dialog._chosen.getFullYear()
                                               && model.month === dialog._chosen.getMonth()
                                               && model.day === dialog._chosen.getDate()
                objectName: "day_" + model.year + "_" + (model.month + 1) + "_" + model.day
                enabled: model.month === grid.month && dialog._inRange(model.date)
                opacity: enabled ? 1 : 0.3
                implicitHeight: 40
                contentItem: Text {
                    text: day.model.day
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    color: day.chosen ? AppTheme.onPrimary : (day.model.today ? AppTheme.primary : AppTheme.onSurface)
                }
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: day.chosen ? AppTheme.primary : (day.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent")
                    border.width: day.model.today && !day.chosen ? 1 : 0
                    border.color: AppTheme.primary
                }
                onClicked: dialog.done(new Date(model.year, model.month, model.day))
            }
        }
    }

    actions: [
        AppButton {
            objectName: "cancelButton"
            kind: "text"
            text: dialog.cancelLabel
            onClicked: dialog.close()
        }
    ]
}
