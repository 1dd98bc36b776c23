import QtQuick
import QtQuick.Controls
import Tolvane

// An icon button of an app bar, named by its tooltip.
AppIconButton {
}
