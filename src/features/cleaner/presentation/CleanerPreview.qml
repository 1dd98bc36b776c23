import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The selected file at 16:9: the cleaned copy once there is one (framed and raised), else the
// input; blurred under a spinner while it is being cleaned.
Item {
    id: preview
    // The job's roles by name, as the page model's `selected` gives them.
    property var job: ({})
    property string iconGlyph: "image"
    readonly property string path: job.shownPath || ""
    readonly property bool showsCopy: !!job.cleanPath
    readonly property bool running: job.running === true

    objectName: "cleanerPreview"

    // The raised look of a cleaned copy.
    Rectangle {
        anchors.fill: frame
        anchors.topMargin: 3
        anchors.leftMargin: -1
        anchors.rightMargin: -1
        anchors.bottomMargin: -4
        radius: frame.radius + 2
        visible: preview.showsCopy
        color: Qt.alpha("black", AppTheme.dark ? 0.5 : 0.18)
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 16
        color: preview.job.kind === "video" ? "black" : AppTheme.surfaceContainer
        border.width: preview.showsCopy ? 2 : 0
        border.color: AppTheme.primary
        clip: true

        Loader {
            id: body
            anchors.fill: parent
            anchors.margins: frame.border.width
            sourceComponent: preview.job.kind === "video" ? videoBody
                           : preview.job.drawable ? imageBody : iconBody
        }
        // A cheap blur: the same picture decoded tiny and stretched.
        Image {
            anchors.fill: parent
            visible: preview.running && preview.job.drawable === true
            source: visible ? App.fileUrl(preview.path) : ""
            sourceSize: Qt.size(24, 24)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            autoTransform: true
            smooth: true
        }
        Rectangle {
            anchors.fill: parent
            visible: preview.running
            color: Qt.alpha(AppTheme.surface, 0.45)
            BusyIndicator {
                anchors.centerIn: parent
                width: 72
                height: 72
                running: preview.running
            }
        }
    }

    Component {
        id: imageBody
        Item {
            Image {
                id: picture
                anchors.fill: parent
                source: App.fileUrl(preview.path)
                sourceSize: Qt.size(1280, 1280)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                glyph: "broken_image"
                size: 56
                color: AppTheme.onSurfaceVariant
            }
        }
    }
    Component {
        id: videoBody
        VideoPreview {
            path: preview.path
            active: !preview.running
        }
    }
    Component {
        id: iconBody
        ColumnLayout {
            spacing: 8
            Item { Layout.fillHeight: true }
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                glyph: preview.iconGlyph
                size: 56
                color: AppTheme.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                // The user's own file name, also while the cleaned copy (a temporary name) is shown.
                text: preview.job.name || ""
                color: AppTheme.onSurfaceVariant
            }
            Item { Layout.fillHeight: true }
        }
    }
}
