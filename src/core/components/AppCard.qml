import QtQuick
import QtQuick.Controls
import Tolvane

// The application's card: flat, radius 16, a hairline border, content clipped to the shape.
Pane {
    id: card
    padding: 16
    clip: true
    background: Rectangle {
        radius: AppTheme.cardRadius
        color: AppTheme.surface
        border.width: 1
        border.color: Qt.rgba(AppTheme.outlineVariant.r, AppTheme.outlineVariant.g, AppTheme.outlineVariant.b, 0.5)
    }
}
