import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// Where the assistant is connected to a model service: provider, API key, model, address, a
// connection test and the confirmation of destructive actions. Edits are saved half a second
// after they are made, and at once when leaving.
AppPage {
    id: page
    objectName: "assistantSettingsScreen"
    readonly property alias settings: settingsModel
    // Bumped when the model suggestions change other than by typing.
    property int suggestionRevision: 0

    AssistantSettingsModel {
        id: settingsModel
        config: App.assistantConfig
        clients: App.assistantClients
        strings: App.strings
        onFetchedModelsChanged: page.suggestionRevision++
        onProviderChanged: page.suggestionRevision++
    }

    // Back navigation: save, then leave the stack this page was pushed on.
    function back() {
        settingsModel.save()
        const stack = page.StackView.view
        if (!stack) return
        if (stack.depth > 1) stack.pop()
        else stack.clear()
    }

    // The fields follow the model (a typed edit would otherwise break a plain binding).
    Binding { target: keyField; property: "text"; value: settingsModel.apiKey }
    Binding { target: modelField; property: "text"; value: settingsModel.model }
    Binding { target: urlField; property: "text"; value: settingsModel.baseUrl }

    Keys.onEscapePressed: (event) => { page.back(); event.accepted = true }
    Component.onCompleted: forceActiveFocus()

    header: AppBar {
        title: App.strings.assistantSettings
        showBack: true
        onBackClicked: page.back()
    }

    BusyIndicator {
        objectName: "assistantSettingsLoading"
        anchors.centerIn: parent
        visible: settingsModel.loading
        running: visible
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: !settingsModel.loading
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 32, 640)
            x: (flick.width - width) / 2
            y: 16
            spacing: 12

            Label {
                objectName: "assistantExplanation"
                Layout.fillWidth: true
                text: App.strings.assistantNotConfigured
                wrapMode: Text.Wrap
                color: AppTheme.onSurfaceVariant
                font.pixelSize: 14
            }

            AppSectionLabel {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: App.strings.llmProvider
            }
            AppComboBox {
                id: providerBox
                objectName: "providerBox"
                Layout.fillWidth: true
                model: settingsModel.providerLabels
                currentIndex: settingsModel.providerIndex
                onActivated: (index) => settingsModel.selectProvider(index)
                Accessible.name: App.strings.llmProvider
            }

            AppTextField {
                id: keyField
                objectName: "apiKeyField"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: settingsModel.showsKey
                label: App.strings.apiKey
                echoMode: settingsModel.keyObscured ? TextInput.Password : TextInput.Normal
                // Qt withholds a hidden key field's name from screen readers; they read this.
                Binding {
                    target: keyField.editor
                    property: "Accessible.description"
                    value: App.strings.apiKey
                }
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onEdited: (text) => settingsModel.apiKey = text
                trailing: Component {
                    ToolButton {
                        objectName: "keyVisibilityButton"
                        readonly property string tip: settingsModel.keyObscured ? App.strings.showApiKey
                                                                                : App.strings.hideApiKey
                        icon.source: "qrc:/qt/qml/Tolvane/app/icons/"
                                     + (settingsModel.keyObscured ? "visibility" : "visibility_off") + ".svg"
                        icon.color: AppTheme.onSurfaceVariant
                        ToolTip.visible: hovered || visualFocus
                        ToolTip.text: tip
                        Accessible.name: tip
                        onClicked: settingsModel.keyObscured = !settingsModel.keyObscured
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }
                }
            }
            Label {
                objectName: "apiKeyNote"
                Layout.fillWidth: true
                Layout.topMargin: -8
                visible: keyField.visible
                leftPadding: 16
                rightPadding: 16
                text: App.strings.apiKeyLocal
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.onSurfaceVariant
            }
            RowLayout {
                objectName: "keyStoreWarning"
                Layout.fillWidth: true
                visible: keyField.visible && !settingsModel.keyStoreAvailable
                spacing: 8
                AppIcon { glyph: "warning"; size: 18; color: AppTheme.error; Layout.alignment: Qt.AlignTop }
                Label {
                    objectName: "keyStoreWarningText"
                    Layout.fillWidth: true
                    text: App.strings.keyStoreUnavailable
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppTheme.error
                }
            }
            AppButton {
                objectName: "getKeyButton"
                visible: keyField.visible && settingsModel.keyUrl.length > 0
                kind: "text"
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/open_in_new.svg"
                text: App.strings.getApiKey
                onClicked: App.openExternalUrl(settingsModel.keyUrl)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 4
                AssistantSettingsModelField {
                    id: modelField
                    objectName: "modelFieldBox"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: App.strings.llmModel
                    revision: page.suggestionRevision
                    suggest: (typed) => settingsModel.suggestions(typed)
                    onEdited: (text) => settingsModel.model = text
                    onChosen: (text) => settingsModel.model = text
                }
                ToolButton {
                    objectName: "loadModelsButton"
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 4
                    enabled: !settingsModel.busy
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/refresh.svg"
                    icon.color: AppTheme.onSurfaceVariant
                    ToolTip.visible: hovered || visualFocus
                    ToolTip.text: App.strings.loadModels
                    Accessible.name: App.strings.loadModels
                    onClicked: settingsModel.loadModels()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }

            AppTextField {
                id: urlField
                objectName: "baseUrlField"
                Layout.fillWidth: true
                Layout.topMargin: 4
                label: App.strings.llmBaseUrl
                hint: settingsModel.baseUrlHint
                helperText: App.strings.llmBaseUrlHint
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onEdited: (text) => settingsModel.baseUrl = text
            }

            RowLayout {
                Layout.topMargin: 4
                spacing: 12
                AppButton {
                    objectName: "testConnectionButton"
                    kind: "tonal"
                    enabled: !settingsModel.busy
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/check_circle.svg"
                    text: App.strings.testConnection
                    onClicked: settingsModel.test()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
                BusyIndicator {
                    objectName: "assistantSettingsBusy"
                    visible: settingsModel.busy
                    running: visible
                    implicitWidth: 32
                    implicitHeight: 32
                }
            }

            Label {
                objectName: "statusText"
                Layout.fillWidth: true
                visible: text.length > 0
                text: settingsModel.status
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: settingsModel.statusSuccess ? AppTheme.success : AppTheme.error
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: 1
                color: AppTheme.outlineVariant
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: App.strings.confirmDestructive
                        wrapMode: Text.Wrap
                        font.pixelSize: 16
                        color: AppTheme.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        text: App.strings.confirmDestructiveHint
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: AppTheme.onSurfaceVariant
                    }
                }
                Switch {
                    objectName: "confirmDestructiveSwitch"
                    checked: settingsModel.confirmDestructive
                    onToggled: settingsModel.confirmDestructive = checked
                    Accessible.name: App.strings.confirmDestructive
                    Keys.onReturnPressed: { toggle(); toggled() }
                    Keys.onEnterPressed: { toggle(); toggled() }
                }
            }
        }
    }
}
