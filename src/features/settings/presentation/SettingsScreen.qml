import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/settings": the workspace, appearance and language, the note separator, the cleaner's options,
// and the ways to the assistant's and the tariffs' settings.
AppPage {
    id: page
    objectName: "settingsScreen"
    header: AppBar {
        title: App.strings.settings
        showBack: true
        onBackClicked: App.router.go("/menu")
    }

    readonly property string workspaceText: App.workspace.hasRoot ? App.workspace.root : "—"
    readonly property string separatorText: App.settings.hasNoteSeparator ? App.settings.noteSeparator
                                                                          : App.strings.defaultSeparator

    function openSeparatorDialog() {
        return Dialogs.showAppDialog(page, separatorDialog, { initialValue: App.settings.noteSeparator })
            .then((choice) => {
                if (!choice) return
                if (choice.clear) App.settings.clearNoteSeparator()
                else App.settings.changeNoteSeparator(choice.text)
            })
    }

    // Pages stacked over the whole frame when present; another feature's screen goes by its name.
    function pushOverFrame(component, properties) {
        for (let item = page.parent; item; item = item.parent) {
            if (typeof item.pushOverFrame === "function") {
                item.pushOverFrame(component, properties)
                return
            }
        }
    }

    Component { id: separatorDialog; NoteSeparatorDialog {} }

    WorkspacePicker { id: picker }

    Connections {
        target: App.settings
        function onFailed(message, kind) { Ui.showSnack(App.strings.errorText(kind)) }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(flick.width, 760)
            x: (flick.width - width) / 2
            spacing: 0

            AppSectionLabel {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                text: App.strings.workspaceFolder
            }
            SettingsTile {
                objectName: "workspaceRow"
                Layout.fillWidth: true
                glyph: "folder"
                title: App.strings.workspaceFolder
                subtitle: page.workspaceText
                hoverEnabled: false
                // Does nothing when pressed, but Tab stops here so that the folder is read out.
                focusPolicy: Qt.TabFocus
            }
            SettingsTile {
                objectName: "changeWorkspaceRow"
                Layout.fillWidth: true
                glyph: "folders"
                title: App.strings.changeWorkspace
                focusPolicy: Qt.StrongFocus
                onClicked: picker.pick(App.strings.changeWorkspace)
                AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }

            AppSectionLabel {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: 12
                text: App.strings.appearance
            }
            SettingsTile {
                Layout.fillWidth: true
                title: App.strings.theme
                SettingsDropDown {
                    objectName: "themeDropDown"
                    Accessible.name: App.strings.theme
                    values: ["system", "light", "dark"]
                    labels: [App.strings.themeSystem, App.strings.themeLight, App.strings.themeDark]
                    current: App.settings.themeMode
                    onChosen: (code) => App.settings.changeThemeMode(code)
                }
            }
            SettingsTile {
                Layout.fillWidth: true
                title: App.strings.defaultView
                SettingsDropDown {
                    objectName: "viewDropDown"
                    Accessible.name: App.strings.defaultView
                    values: ["grid", "list"]
                    labels: [App.strings.viewGrid, App.strings.viewList]
                    current: App.settings.viewMode
                    onChosen: (code) => App.settings.changeViewMode(code)
                }
            }
            SettingsTile {
                Layout.fillWidth: true
                title: App.strings.language
                SettingsDropDown {
                    objectName: "languageDropDown"
                    Accessible.name: App.strings.language
                    values: ["mg", "fr", "en"]
                    labels: [App.strings.malagasy, App.strings.french, App.strings.english]
                    current: App.settings.languageCode
                    onChosen: (code) => App.settings.changeLanguage(code)
                }
            }
            SettingsTile {
                objectName: "separatorRow"
                Layout.fillWidth: true
                title: App.strings.noteSeparator
                subtitle: page.separatorText
                focusPolicy: Qt.StrongFocus
                onClicked: page.openSeparatorDialog()
                AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }

            AppSectionLabel {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: 12
                text: App.strings.cleanerSettings
            }
            SettingsTile {
                objectName: "keepColorProfileRow"
                Layout.fillWidth: true
                title: App.strings.keepColorProfiles
                subtitle: App.strings.keepColorProfilesHint
                onClicked: App.settings.changeKeepColorProfile(!App.settings.keepColorProfile)
                Switch {
                    id: keepColorProfileSwitch
                    objectName: "keepColorProfileSwitch"
                    // Follows the stored value even after the user's own toggle.
                    Binding { target: keepColorProfileSwitch; property: "checked"; value: App.settings.keepColorProfile }
                    Accessible.name: App.strings.keepColorProfiles
                    onToggled: App.settings.changeKeepColorProfile(checked)
                }
            }
            SettingsTile {
                objectName: "keepFileDatesRow"
                Layout.fillWidth: true
                title: App.strings.keepFileDates
                subtitle: App.strings.keepFileDatesHint
                onClicked: App.settings.changeKeepFileDates(!App.settings.keepFileDates)
                Switch {
                    id: keepFileDatesSwitch
                    objectName: "keepFileDatesSwitch"
                    // Follows the stored value even after the user's own toggle.
                    Binding { target: keepFileDatesSwitch; property: "checked"; value: App.settings.keepFileDates }
                    Accessible.name: App.strings.keepFileDates
                    onToggled: App.settings.changeKeepFileDates(checked)
                }
            }
            SettingsTile {
                Layout.fillWidth: true
                title: App.strings.cleanedCopyNames
                SettingsDropDown {
                    objectName: "copyNamesDropDown"
                    Accessible.name: App.strings.cleanedCopyNames
                    values: ["suffix", "random"]
                    labels: [App.strings.copyNameSuffix, App.strings.copyNameRandom]
                    current: App.settings.randomCopyNames ? "random" : "suffix"
                    onChosen: (code) => App.settings.changeRandomCopyNames(code === "random")
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: 1
                color: AppTheme.outlineVariant
            }
            SettingsTile {
                objectName: "assistantRow"
                Layout.fillWidth: true
                glyph: "assistant"
                title: App.strings.assistantSettings
                subtitle: App.strings.assistantSettingsHint
                focusPolicy: Qt.StrongFocus
                onClicked: AssistantFlow.openAssistantSettings(page)
                AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }
            SettingsTile {
                objectName: "tariffsRow"
                Layout.fillWidth: true
                glyph: "wallet"
                title: App.strings.feeTariffs
                subtitle: App.strings.feeTariffsHint
                focusPolicy: Qt.StrongFocus
                onClicked: page.pushOverFrame("TariffsSettingsScreen", {})
                AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
            }
            SettingsTile {
                objectName: "aboutRow"
                Layout.fillWidth: true
                glyph: "info"
                title: "Tolvane"
                subtitle: "Tolvane"
                focusPolicy: Qt.StrongFocus
                onClicked: App.router.go("/about")
                AppIconButton {
                    objectName: "aboutHelpButton"
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/help.svg"
                    icon.color: AppTheme.onSurfaceVariant
                    ToolTip.text: App.strings.aboutTitle
                    onClicked: App.router.go("/about")
                }
            }

            RowLayout {
                objectName: "poweredBy"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                spacing: 6
                AppIcon { glyph: "heart"; size: 18; color: AppTheme.primary }
                Label {
                    text: App.strings.poweredBy
                    font.bold: true
                    color: AppTheme.primary
                }
            }
        }
    }
}
