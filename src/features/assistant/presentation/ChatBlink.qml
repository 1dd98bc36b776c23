import QtQuick

// Fades its target between 25 % and full opacity, 650 ms each way, while running.
SequentialAnimation {
    id: blink
    property Item target
    loops: Animation.Infinite
    onRunningChanged: if (!running && target) target.opacity = 1
    NumberAnimation { target: blink.target; property: "opacity"; from: 1; to: 0.25; duration: 650; easing.type: Easing.InOutSine }
    NumberAnimation { target: blink.target; property: "opacity"; from: 0.25; to: 1; duration: 650; easing.type: Easing.InOutSine }
}
