import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/about": what the product does, where the data lives, its limits, and the way to the
// reseller space.
AppPage {
    id: page
    objectName: "aboutScreen"
    header: AppBar { title: App.strings.aboutTitle }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 48, 720)
            x: (flick.width - width) / 2
            y: 24
            spacing: 12

            Image {
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/assets/icon/icon.png"
                sourceSize: Qt.size(96, 96)
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Tolvane"
                font.pixelSize: 28
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: App.strings.aboutVersion
                color: AppTheme.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: App.strings.aboutTagline
                font.pixelSize: 16
                font.italic: true
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }

            AboutSection {
                Layout.fillWidth: true
                Layout.topMargin: 20
                glyph: "info"
                title: App.strings.aboutWhatTitle
                body: App.strings.aboutWhatBody
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 20
                text: App.strings.aboutFeaturesTitle
                font.pixelSize: 20
                font.weight: AppTheme.titleWeight
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
            }
            Repeater {
                model: [
                    { glyph: "folders", title: App.strings.aboutFeatureLibraryTitle, body: App.strings.aboutFeatureLibraryBody },
                    { glyph: "search", title: App.strings.aboutFeatureFindTitle, body: App.strings.aboutFeatureFindBody },
                    { glyph: "share", title: App.strings.aboutFeatureShareTitle, body: App.strings.aboutFeatureShareBody },
                    { glyph: "magic_wand", title: App.strings.aboutFeatureCleanerTitle, body: App.strings.aboutFeatureCleanerBody },
                    { glyph: "assistant", title: App.strings.aboutFeatureAssistantTitle, body: App.strings.aboutFeatureAssistantBody }
                ]
                delegate: AboutFeature {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    glyph: modelData.glyph
                    title: modelData.title
                    body: modelData.body
                }
            }

            Repeater {
                model: [
                    { glyph: "lock", title: App.strings.aboutPrivacyTitle, body: App.strings.aboutPrivacyBody },
                    { glyph: "media", title: App.strings.aboutCleanerFormatsTitle, body: App.strings.aboutCleanerFormatsBody },
                    { glyph: "rule", title: App.strings.aboutLimitsTitle, body: App.strings.aboutLimitsBody },
                    { glyph: "language", title: App.strings.aboutLanguagesTitle, body: App.strings.aboutLanguagesBody }
                ]
                delegate: AboutSection {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    glyph: modelData.glyph
                    title: modelData.title
                    body: modelData.body
                }
            }

            AppCard {
                objectName: "proCard"
                Layout.fillWidth: true
                Layout.topMargin: 24
                padding: 20
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 12
                    AboutSection {
                        Layout.fillWidth: true
                        glyph: "shop"
                        title: App.strings.aboutProTitle
                        body: App.strings.aboutProBody
                    }
                    AppButton {
                        objectName: "proAccessButton"
                        Layout.fillWidth: true
                        kind: "filled"
                        text: App.strings.accessPro
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/login.svg"
                        onClicked: App.router.go("/pro")
                    }
                }
            }

            Label {
                objectName: "poweredBy"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                text: App.strings.poweredBy
                font.bold: true
                color: AppTheme.primary
            }
        }
    }
}
