import QtQuick
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "CleanerCards"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: reportCardComponent
        CleanReportCard {
            property int toggles: 0
            onToggled: { ++toggles; expanded = !expanded }
        }
    }
    Component {
        id: inspectorComponent
        MetadataInspectorCard {}
    }
    Component {
        id: iconComponent
        BlanqoIcon {}
    }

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
    // Each item once, though a flickable lists its content item among its children too.
    function findAll(item, name, out) {
        out = out || []
        if (!item) return out
        if (item.objectName === name && out.indexOf(item) < 0) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) findAll(item.contentItem, name, out)
        return out
    }
    function visibleTexts(item, name) {
        return findAll(item, name).filter(t => t.visible).map(t => t.text)
    }
    function typeText(text) { for (const ch of text) keyClick(ch) }

    function finding(category, label, sensitive, entries) {
        return { category: category, label: label, byteCount: 0, sensitive: sensitive,
                 entries: entries.map(e => ({ key: e[0], value: e[1] })) }
    }
    readonly property var gps: finding("gps", "GPS IFD", true,
                                       [["GPSLatitude", "48.85"], ["GPSLongitude", "2.35"]])
    readonly property var make: finding("device", "Make", true, [["Make", "Canon"]])
    readonly property var profile: finding("colorProfile", "ICC", false, [["ICC profile", "sRGB"]])

    function report(status, extra) {
        const r = { status: status, format: "jpeg", findings: [], residual: [], caveats: [] }
        if (status !== "unsupported" && status !== "failed") r.outputPath = "/tmp/x_clean_1.jpg"
        return Object.assign(r, extra || {})
    }
    function card(properties) {
        const item = createTemporaryObject(reportCardComponent, testCase,
                                           Object.assign({ width: 600 }, properties))
        verify(item)
        waitForRendering(item)
        return item
    }

    function init() {
        App.settings.changeLanguage("en")
        tryCompare(App.settings, "languageCode", "en")
    }

    function test_reportCard_toneAndIconFollowStatus() {
        const seen = {}
        for (const status of ["verifiedClean", "cleanedWithCaveats", "residualFound", "unsupported", "failed"]) {
            const item = card({ report: report(status, { error: "Broken" }) })
            compare(item.status, status)
            compare(findNamed(item, "reportTitle").text, App.strings.cleanStatusTitle(status))
            seen[status] = { fill: item.color.toString(), glyph: findNamed(item, "reportStatusIcon").glyph }
        }
        const distinct = (key, statuses) => new Set(statuses.map(s => seen[s][key])).size
        compare(distinct("fill", ["verifiedClean", "cleanedWithCaveats", "residualFound", "failed"]), 4)
        compare(distinct("glyph", ["verifiedClean", "cleanedWithCaveats", "residualFound", "failed"]), 4)
        // Residual metadata and refusal share the warning tone.
        compare(seen.unsupported.fill, seen.residualFound.fill)
        compare(seen.unsupported.glyph, seen.residualFound.glyph)
    }

    function test_reportCard_headerLines_data() {
        return [
            { tag: "removed count", report: { findings: [gps, make, profile] }, status: "verifiedClean",
              line: "2 kind(s) of metadata removed", errorSuffix: "" },
            { tag: "nothing found", report: { findings: [profile] }, status: "verifiedClean",
              line: "No metadata detected in the original file.", errorSuffix: "" },
            { tag: "failed with error", report: { error: "Truncated JPEG" }, status: "failed",
              line: "", errorSuffix: " (Truncated JPEG)" },
        ]
    }
    function test_reportCard_headerLines(data) {
        const item = card({ report: report(data.status, data.report) })
        const removed = findNamed(item, "reportRemovedLine")
        compare(removed.visible, data.line !== "")
        compare(removed.text, data.line)
        compare(findNamed(item, "reportDetail").text,
                App.strings.cleanStatusDetail(data.status) + data.errorSuffix)
    }

    function test_reportCard_toggleByTapAndKeys() {
        const item = card({ report: report("verifiedClean", { findings: [gps] }) })
        const header = findNamed(item, "reportHeader")
        const body = findNamed(item, "reportBody")
        verify(!body.visible)
        mouseClick(header)
        tryCompare(item, "toggles", 1)
        verify(body.visible)
        compare(findNamed(item, "reportChevron").rotation, 180)
        verify(header.activeFocus)
        keyClick(Qt.Key_Space)
        tryCompare(item, "toggles", 2)
        verify(!body.visible)
        keyClick(Qt.Key_Return)
        tryCompare(item, "toggles", 3)
        keyClick(Qt.Key_Enter)
        tryCompare(item, "toggles", 4)
        verify(!body.visible)
    }

    function test_reportCard_hideValues() {
        const item = card({ report: report("verifiedClean", { findings: [gps, make] }), expanded: true })
        const button = findNamed(item, "valuesToggle")
        verify(button.visible)
        compare(button.text, "Hide values")
        tryVerify(() => visibleTexts(item, "metaValue").length === 6)
        verify(visibleTexts(item, "metaValue").indexOf("Canon") >= 0)
        mouseClick(button)
        compare(button.text, "Show values")
        tryVerify(() => visibleTexts(item, "metaValue").every(v => v === "••••••"))
        mouseClick(button)
        tryVerify(() => visibleTexts(item, "metaValue").indexOf("Canon") >= 0)
    }

    function test_reportCard_tablesSideBySideFrom480_data() {
        return [
            { tag: "479 stacked", width: 479, side: false },
            { tag: "480 side by side", width: 480, side: true },
            { tag: "700 side by side", width: 700, side: true },
        ]
    }
    function test_reportCard_tablesSideBySideFrom480(data) {
        const item = card({ report: report("verifiedClean", { findings: [gps] }), expanded: true,
                            width: data.width })
        const total = findNamed(item, "totalTable")
        const removed = findNamed(item, "removedTable")
        tryVerify(() => total.width > 0 && removed.width > 0)
        if (data.side) {
            compare(removed.y, total.y)
            verify(removed.x >= total.x + total.width)
            fuzzyCompare(removed.width, total.width, 1)
        } else {
            compare(removed.x, total.x)
            verify(removed.y >= total.y + total.height)
        }
    }

    function test_reportCard_tables_data() {
        return [
            { tag: "no sensitive finding: removed shows a dash, nothing still present",
              report: { findings: [profile] }, status: "verifiedClean",
              titles: ["Total (1)", "Removed (0)"], empty: 1, remaining: false },
            { tag: "residual sensitive: still present",
              report: { findings: [gps], residual: [make, profile] }, status: "residualFound",
              titles: ["Total (2)", "Removed (2)", "Still present (1)", "Kept at your request (1)"], empty: 0, remaining: true },
            { tag: "residual colour profile: kept, nothing still present",
              report: { findings: [gps], residual: [profile] }, status: "verifiedClean",
              titles: ["Total (2)", "Removed (2)", "Kept at your request (1)"], empty: 0, remaining: false },
            { tag: "no rows at all: no button, no table",
              report: { findings: [] }, status: "verifiedClean", titles: [], empty: 0, remaining: false },
        ]
    }
    function test_reportCard_tables(data) {
        const item = card({ report: report(data.status, data.report), expanded: true })
        tryCompare(findNamed(item, "remainingTable"), "visible", data.remaining)
        const titles = findAll(item, "metaTableTitle").filter(t => t.visible && t.parent.visible
                                                             && t.parent.parent.visible)
        compare(titles.map(t => t.text), data.titles)
        compare(findAll(item, "metaTableEmpty").filter(t => t.visible).length, data.empty)
        compare(findNamed(item, "valuesToggle").visible, data.titles.length > 0)
    }

    function test_reportCard_caveatLines() {
        const item = card({ report: report("cleanedWithCaveats", {
            findings: [make], caveats: ["attachmentsKept", "unsupportedCodecStream"] }), expanded: true })
        const lines = findAll(item, "caveatLine")
        compare(lines.length, 2)
        compare(lines[0].children[1].text, App.strings.cleanCaveat("attachmentsKept"))
        compare(lines[1].children[1].text, App.strings.cleanCaveat("unsupportedCodecStream"))
    }

    function test_inspector_states_data() {
        return [
            { tag: "absent", findings: undefined, phase: "reading" },
            { tag: "null", findings: null, phase: "reading" },
            { tag: "empty", findings: [], phase: "clean" },
            { tag: "not sensitive", findings: [profile], phase: "clean" },
            { tag: "sensitive", findings: [gps, profile], phase: "found" },
        ]
    }
    function test_inspector_states(data) {
        const item = createTemporaryObject(inspectorComponent, testCase,
                                           { width: 500, findings: data.findings })
        verify(item)
        compare(item.phase, data.phase)
        compare(findNamed(item, "inspectorReading").visible, data.phase === "reading")
        compare(findNamed(item, "inspectorClean").visible, data.phase === "clean")
        compare(findNamed(item, "inspectorFound").visible, data.phase === "found")
        // An answer that arrives later replaces the wait line.
        item.findings = [make]
        tryCompare(item, "phase", "found")
    }

    function test_inspector_search() {
        const item = createTemporaryObject(inspectorComponent, testCase,
                                           { width: 500, findings: [gps, make, profile] })
        waitForRendering(item)
        compare(findNamed(item, "inspectorCount").text, "4 metadata item(s) found")
        const title = findNamed(findNamed(item, "inspectorTable"), "metaTableTitle")
        compare(title.text, "Total (4)")
        tryVerify(() => visibleTexts(item, "metaValue").indexOf("Canon") >= 0)

        const search = findNamed(item, "metadataSearch")
        mouseClick(search)
        tryVerify(() => search.activeFocus)
        typeText("  gPs ")
        tryCompare(title, "text", "Total (2)")
        tryVerify(() => visibleTexts(item, "metaKey").join() === "GPSLatitude,GPSLongitude")
        // The count above names every row, not only those shown.
        compare(findNamed(item, "inspectorCount").text, "4 metadata item(s) found")
        search.text = "srgb"
        tryCompare(title, "text", "Total (1)")
        search.text = "nothing like it"
        tryCompare(title, "text", "Total (0)")
        verify(findNamed(item, "metaTableEmpty").visible)
    }

    function test_brandIcon_insetsTheLogo_data() {
        return [{ tag: "22", size: 22 }, { tag: "24", size: 24 }, { tag: "28", size: 28 }]
    }
    function test_brandIcon_insetsTheLogo(data) {
        const icon = createTemporaryObject(iconComponent, testCase, { size: data.size })
        compare(icon.width, data.size)
        compare(icon.radius, data.size / 2)
        compare(icon.color, Qt.color("white"))
        const logo = findNamed(icon, "blanqoLogo")
        fuzzyCompare(logo.x, data.size * 0.09, 0.001)
        fuzzyCompare(logo.width, data.size * 0.82, 0.001)
        tryCompare(logo, "status", Image.Ready)
    }
}
