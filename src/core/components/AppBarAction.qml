import QtQuick
import QtQuick.Controls
import Tolvane

// An icon button of an app bar, named by its tooltip.
ToolButton {
    property string glyph
    property string tip
    icon.source: "qrc:/qt/qml/Tolvane/app/icons/" + glyph + ".svg"
    icon.color: AppTheme.onSurface
    ToolTip.visible: hovered
    ToolTip.text: tip
    Accessible.name: tip
}
