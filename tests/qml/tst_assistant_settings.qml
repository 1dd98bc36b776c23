import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "AssistantSettings"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    Component { id: screenComponent; AssistantSettingsScreen { width: 1280; height: 800 } }
    Component { id: stackComponent; StackView { width: 1280; height: 800 } }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) {
            const found = findNamed(item.contentItem, name)
            if (found) return found
        }
        return null
    }

    function openScreen() {
        const page = createTemporaryObject(screenComponent, testCase)
        tryCompare(page.settings, "loading", false)
        waitForRendering(page)
        return page
    }

    // Through the drop-down, as the user does.
    function chooseProvider(page, name) {
        const index = page.settings.providerNames.indexOf(name)
        verify(index >= 0, name)
        const box = findNamed(page, "providerBox")
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const list = box.popup.contentItem
        list.positionViewAtIndex(index, ListView.Contain)
        let entry = null
        tryVerify(() => (entry = list.itemAtIndex(index)) !== null)
        waitForRendering(list)
        mouseClick(entry)
        tryCompare(box.popup, "visible", false)
        compare(page.settings.providerName, name)
        compare(box.displayText, page.settings.providerLabels[index])
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        keySequence(StandardKey.SelectAll)
        for (const ch of text) keyClick(ch)
        compare(field.text, text)
    }

    function init() {
        App.settings.changeLanguage("en")
        tryCompare(App.settings, "languageCode", "en")
        fakeLlm.active = true
        fakeLlm.reply = ""
        fakeLlm.models = []
        fakeLlm.failStatus = 0
        // Every test starts on OpenAI with the default model and no key.
        const page = openScreen()
        page.settings.selectProvider(0)
        page.settings.apiKey = ""
        page.settings.model = "gpt-5"
        page.settings.baseUrl = ""
        page.settings.save()
        page.destroy()
    }

    function cleanup() {
        fakeLlm.active = false
        testFiles.clearOpenedUrls()
    }

    function test_eachProviderKeepsItsOwnKey() {
        const page = openScreen()
        const keyField = findNamed(page, "apiKeyField")
        const getKey = findNamed(page, "getKeyButton")
        verify(keyField.visible && getKey.visible)
        typeInto(keyField, "sk-openai")

        chooseProvider(page, "ollama")
        verify(!keyField.visible, "no key for a local server")
        verify(!getKey.visible)
        compare(findNamed(page, "modelField").text, "llama3.1")

        chooseProvider(page, "openai")
        verify(keyField.visible && getKey.visible)
        compare(keyField.text, "sk-openai")
        compare(findNamed(page, "modelField").text, "gpt-5")

        mouseClick(getKey)
        compare(testFiles.openedUrls(), [page.settings.keyUrl])
        verify(page.settings.keyUrl.startsWith("https://"))
    }

    function test_customProviderHints() {
        const page = openScreen()
        chooseProvider(page, "custom")
        verify(findNamed(page, "apiKeyField").visible, "an optional key")
        verify(!findNamed(page, "getKeyButton").visible)
        compare(findNamed(page, "modelField").text, "")
        const url = findNamed(page, "baseUrlField")
        compare(url.hint, "https://…/v1")
        compare(findNamed(url, "fieldHelper").text, "Leave empty for the default URL")
        chooseProvider(page, "groq")
        compare(url.hint, "https://api.groq.com/openai/v1")
    }

    function test_keyIsObscuredUntilShown() {
        const page = openScreen()
        const keyField = findNamed(page, "apiKeyField")
        compare(keyField.echoMode, TextInput.Password)
        const toggle = findNamed(page, "keyVisibilityButton")
        toggle.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(keyField.echoMode, TextInput.Normal)
        mouseClick(toggle)
        compare(keyField.echoMode, TextInput.Password)
    }

    // Without a key store (the test container has none) the screen says where the key lives.
    function test_noKeyStoreIsShown() {
        const page = openScreen()
        tryCompare(page.settings, "keyStoreAvailable", false)
        const warning = findNamed(page, "keyStoreWarning")
        verify(warning.visible)
        compare(findNamed(page, "keyStoreWarningText").text, App.strings.keyStoreUnavailable)
    }

    function test_leavingSoonAfterTypingStillStores_data() {
        return [
            { tag: "escape", leave: "escape" },
            { tag: "back button", leave: "back" },
            { tag: "page disposed", leave: "dispose" }
        ]
    }

    function test_leavingSoonAfterTypingStillStores(data) {
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(screenComponent)
        const page = stack.currentItem
        tryCompare(page.settings, "loading", false)
        waitForRendering(page)
        typeInto(findNamed(page, "modelField"), "gpt-4o")
        typeInto(findNamed(page, "apiKeyField"), "sk-" + data.leave)
        verify(page.settings.savePending, "the half-second wait is still running")
        if (data.leave === "escape") keyClick(Qt.Key_Escape)
        else if (data.leave === "back") mouseClick(findNamed(page, "appBarBack"))
        else stack.destroy()
        if (data.leave !== "dispose") tryCompare(stack, "depth", 0)
        tryVerify(() => findNamed(testCase, "assistantSettingsScreen") === null, 5000, "the page is gone")

        const again = openScreen()
        compare(findNamed(again, "apiKeyField").text, "sk-" + data.leave)
        compare(findNamed(again, "modelField").text, "gpt-4o")
        again.settings.test()
        compare(fakeLlm.lastKey, "sk-" + data.leave)
        compare(fakeLlm.lastModel, "gpt-4o")
    }

    function test_connectionTestStatus_data() {
        return [
            { tag: "reply", reply: " OK\n", status: "Connection works ✓  « OK »", success: true },
            { tag: "empty reply", reply: "  ", status: "Connection works ✓", success: true },
            { tag: "long reply", reply: "x".repeat(70), status: "Connection works ✓  « " + "x".repeat(60) + " »",
              success: true },
            { tag: "401", failStatus: 401, failure: "Incorrect API key provided",
              status: "HTTP 401 — Incorrect API key provided", success: false, byKey: true }
        ]
    }

    function test_connectionTestStatus(data) {
        fakeLlm.reply = data.reply || ""
        fakeLlm.failStatus = data.failStatus || 0
        fakeLlm.failure = data.failure || ""
        const page = openScreen()
        typeInto(findNamed(page, "apiKeyField"), "sk-test")
        const button = findNamed(page, "testConnectionButton")
        if (data.byKey) {
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
        } else {
            mouseClick(button)
        }
        const status = findNamed(page, "statusText")
        tryCompare(status, "text", data.status)
        verify(status.visible)
        compare(page.settings.statusSuccess, data.success)
        compare(status.color, data.success ? AppTheme.success : AppTheme.error)
        verify(!page.settings.busy)
        verify(!page.settings.savePending, "the test saved the fields first")
        compare(fakeLlm.lastKey, "sk-test")
    }

    function test_loadedModelsComeFirstInSuggestions() {
        const ids = []
        for (let i = 1; i <= 36; ++i) ids.push("fetched-" + i)
        ids.push("gpt-4o")
        fakeLlm.models = ids
        const page = openScreen()
        mouseClick(findNamed(page, "loadModelsButton"))
        tryCompare(findNamed(page, "statusText"), "text", "37 model(s)")
        verify(page.settings.statusSuccess)

        const all = page.settings.suggestions("")
        compare(all.length, 37 + 4, "gpt-4o once")
        compare(all.slice(0, 37), ids)
        compare(all.slice(37), ["gpt-5", "gpt-5-mini", "gpt-4.1", "gpt-4.1-mini"])
        compare(page.settings.suggestions("GPT-4"), ["gpt-4o", "gpt-4.1", "gpt-4.1-mini"])

        // Typing narrows the list under the field; Down and Enter take one.
        const box = findNamed(page, "modelFieldBox")
        typeInto(box.field, "4.1-")
        tryCompare(box, "popupOpen", true)
        compare(box.shown, ["gpt-4.1-mini"])
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(box.text, "gpt-4.1-mini")
        compare(page.settings.model, "gpt-4.1-mini")
        tryCompare(box, "popupOpen", false)

        // Another provider forgets the listing.
        chooseProvider(page, "mistral")
        compare(page.settings.suggestions("").length, 3)
    }

    function test_failedListingChangesNothingElse() {
        fakeLlm.failStatus = 404
        fakeLlm.failure = "not found"
        const page = openScreen()
        mouseClick(findNamed(page, "loadModelsButton"))
        tryCompare(findNamed(page, "statusText"), "text", "HTTP 404 — not found")
        verify(!page.settings.statusSuccess)
        compare(page.settings.fetchedModels, [])
        compare(findNamed(page, "modelField").text, "gpt-5")
    }

    function test_destructiveSwitchIsStored() {
        const page = openScreen()
        const toggle = findNamed(page, "confirmDestructiveSwitch")
        verify(toggle.checked)
        toggle.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(page.settings, "confirmDestructive", false)
        const again = openScreen()
        verify(!findNamed(again, "confirmDestructiveSwitch").checked)
        mouseClick(findNamed(again, "confirmDestructiveSwitch"))
        tryCompare(again.settings, "confirmDestructive", true)
    }

    // The chat and the general settings reach the screen through the shell.
    function test_openedOverTheFrame() {
        const shell = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Tolvane/app/AppShell.qml"), testCase,
                                            { width: 1280, height: 800 })
        App.router.go("/settings")
        tryCompare(shell.pageStack, "busy", false)
        verify(AssistantFlow.openAssistantSettings(shell.pageStack.currentItem))
        compare(shell.rootStack.depth, 1)
        compare(shell.rootStack.currentItem.objectName, "assistantSettingsScreen")
        App.router.handleSystemBack()
        tryCompare(shell.rootStack, "depth", 0)
        compare(App.router.path, "/settings")
        verify(!AssistantFlow.openAssistantSettings(testCase), "no shell holds the test case")
    }
}
