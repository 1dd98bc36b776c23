import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "SettingsScreens"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    readonly property Item overlay: Overlay.overlay

    Component { id: menuComponent; MenuScreen {} }
    Component { id: settingsComponent; SettingsScreen {} }
    Component { id: aboutComponent; AboutScreen {} }
    Component { id: shellComponent; AppShell {} }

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

    function subtitleOf(row) { return findNamed(row, "subtitle").text }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        tryCompare(App.settings, "languageCode", "en")
        App.settings.changeThemeMode("system")
        App.settings.changeViewMode("grid")
        tryCompare(App.settings, "themeMode", "system")
        tryCompare(App.settings, "viewMode", "grid")
    }

    function test_entriesGoToTheirRoutes_data() {
        return [
            { tag: "accounting", screen: menuComponent, name: "menuEntry_accounting", path: "/accounting" },
            { tag: "tasks", screen: menuComponent, name: "menuEntry_tasks", path: "/task" },
            { tag: "settings", screen: menuComponent, name: "menuEntry_settings", path: "/settings" },
            { tag: "about row", screen: settingsComponent, name: "aboutRow", path: "/about" },
            { tag: "about help button", screen: settingsComponent, name: "aboutHelpButton", path: "/about" },
            { tag: "professional access", screen: aboutComponent, name: "proAccessButton", path: "/pro" }
        ]
    }

    function test_entriesGoToTheirRoutes(data) {
        const page = createTemporaryObject(data.screen, testCase, { width: 1280, height: 800 })
        const target = findNamed(page, data.name)
        verify(target, data.name)
        // Far down the about page: bring it into view before clicking it.
        waitForRendering(page)
        for (let p = target.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                p.contentY = Math.max(0, p.contentHeight - p.height)
                break
            }
        }
        mouseClick(target)
        compare(App.router.path, data.path)
    }

    function test_menuHasNoFeeCalculator() {
        const page = createTemporaryObject(menuComponent, testCase, { width: 1280, height: 800 })
        verify(findNamed(page, "menuEntry_settings"))
        verify(!findNamed(page, "menuEntry_fees"))
        compare(page.entries.map(e => e.path), ["/accounting", "/task", "/settings"])
    }

    function test_workspaceRowWithoutFolder() {
        verify(!App.workspace.hasRoot)
        const page = createTemporaryObject(settingsComponent, testCase, { width: 1280, height: 800 })
        compare(subtitleOf(findNamed(page, "workspaceRow")), "—")
    }

    function test_separatorDialog_data() {
        return [
            { tag: "cancel keeps it", typed: null, button: "cancelButton", has: true, stored: "***" },
            { tag: "blank line clears it", typed: null, button: "blankLineButton", has: false, stored: "" },
            { tag: "save stores the text", typed: "~~~", button: "saveButton", has: true, stored: "~~~" },
            { tag: "save of blanks clears it", typed: "   ", button: "saveButton", has: false, stored: "" }
        ]
    }

    function test_separatorDialog(data) {
        App.settings.changeNoteSeparator("***")
        tryCompare(App.settings, "noteSeparator", "***")
        const page = createTemporaryObject(settingsComponent, testCase, { width: 1280, height: 800 })
        const row = findNamed(page, "separatorRow")
        compare(subtitleOf(row), "***")

        mouseClick(row)
        let field = null
        tryVerify(() => (field = findNamed(overlay, "separatorField")) !== null)
        tryVerify(() => field.activeFocus, 2000, "the field is focused at once")
        // Buttons are only where they look once the opening animation is over.
        let frame = field
        while (frame.parent !== overlay) frame = frame.parent
        tryCompare(frame, "scale", 1)
        tryCompare(frame, "opacity", 1)
        compare(field.text, "***")
        if (data.typed !== null) {
            keySequence(StandardKey.SelectAll)
            for (const ch of data.typed) keyClick(ch)
            compare(field.text, data.typed)
        }
        const button = findNamed(overlay, data.button)
        mouseClick(button)
        tryVerify(() => findNamed(overlay, "separatorField") === null)

        tryCompare(App.settings, "hasNoteSeparator", data.has)
        tryCompare(App.settings, "noteSeparator", data.stored)
        compare(subtitleOf(row), data.has ? data.stored : "Blank line")
    }

    function test_dropDowns_data() {
        return [
            { tag: "theme dark", name: "themeDropDown", prop: "themeMode", index: 2, code: "dark", label: "Dark" },
            { tag: "theme light", name: "themeDropDown", prop: "themeMode", index: 1, code: "light", label: "Light" },
            { tag: "view list", name: "viewDropDown", prop: "viewMode", index: 1, code: "list", label: "List" },
            { tag: "language malagasy", name: "languageDropDown", prop: "languageCode", index: 0, code: "mg", label: "Malagasy" },
            { tag: "language french", name: "languageDropDown", prop: "languageCode", index: 1, code: "fr", label: "Français" }
        ]
    }

    function test_dropDowns(data) {
        const page = createTemporaryObject(settingsComponent, testCase, { width: 1280, height: 800 })
        const box = findNamed(page, data.name)
        verify(box)
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const entry = box.popup.contentItem.itemAtIndex(data.index)
        verify(entry)
        mouseClick(entry)
        tryCompare(App.settings, data.prop, data.code)
        tryCompare(box, "displayText", data.label)
        tryCompare(box.popup, "visible", false)
    }

    function test_dropDownsFollowStoredValues() {
        const page = createTemporaryObject(settingsComponent, testCase, { width: 1280, height: 800 })
        const theme = findNamed(page, "themeDropDown")
        const language = findNamed(page, "languageDropDown")
        compare(theme.displayText, "System")
        compare(language.displayText, "English")
        // A pick by the user must not stop the box from following later changes.
        mouseClick(theme)
        tryCompare(theme.popup, "opened", true)
        mouseClick(theme.popup.contentItem.itemAtIndex(2))
        tryCompare(App.settings, "themeMode", "dark")
        App.settings.changeThemeMode("light")
        tryCompare(theme, "displayText", "Light")
        App.settings.changeLanguage("fr")
        tryCompare(language, "displayText", "Français")
        compare(theme.displayText, "Clair")
    }

    function test_assistantAndTariffRowsStackOverTheFrame_data() {
        return [
            { tag: "assistant", name: "assistantRow", subtitle: "Provider, API key, model", screen: "assistantSettingsScreen" },
            { tag: "tariffs", name: "tariffsRow", subtitle: "Edit fee grids or add an operator", screen: "tariffsScreen" }
        ]
    }

    function test_assistantAndTariffRowsStackOverTheFrame(data) {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 800 })
        App.router.go("/settings")
        tryCompare(shell.pageStack, "busy", false)
        const row = findNamed(shell.pageStack.currentItem, data.name)
        compare(subtitleOf(row), data.subtitle)
        // Rows further down the page are scrolled into view first, as a user would.
        let flick = row.parent
        while (flick && flick.contentY === undefined) flick = flick.parent
        const inFlick = row.mapToItem(flick.contentItem, 0, 0)
        flick.contentY = Math.max(0, Math.min(inFlick.y, flick.contentHeight - flick.height))
        mouseClick(row)
        compare(shell.rootStack.depth, 1)
        tryCompare(shell.rootStack, "busy", false)
        compare(shell.rootStack.currentItem.objectName, data.screen)
        compare(App.router.path, "/settings")
    }
}
