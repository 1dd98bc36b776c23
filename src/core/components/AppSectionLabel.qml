import QtQuick
import QtQuick.Controls
import Tolvane

// Small heading above a group of controls.
Label {
    font.pixelSize: 13
    font.weight: AppTheme.titleWeight
    color: AppTheme.onSurfaceVariant
    topPadding: 8
    bottomPadding: 6
    elide: Text.ElideRight
}
