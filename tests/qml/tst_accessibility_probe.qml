import QtQuick
import QtQuick.Controls
import QtTest
import TolvaneTest

// The probe itself: it must report what a screen reader or the Tab key would miss, and only that.
TestCase {
    id: testCase
    name: "AccessibilityProbe"
    when: windowShown
    visible: true
    width: 600
    height: 400

    AccessibilityProbe { id: probe }

    Component {
        id: fixture
        Column {
            Button { objectName: "labelled"; text: "Save" }
            Button { objectName: "iconOnly"; icon.source: "qrc:/x.svg"; ToolTip.text: "Remove" }
            ToolButton { objectName: "namedIcon"; icon.source: "qrc:/x.svg"; Accessible.name: "Remove" }
            Button { objectName: "untabbable"; text: "Skip"; focusPolicy: Qt.NoFocus }
            Button { objectName: "hidden"; visible: false }
            Button { objectName: "disabled"; enabled: false }
            CheckBox { objectName: "boxed"; text: "Keep" }
            Switch { objectName: "bareSwitch" }
            TextField { objectName: "placeholderOnly"; placeholderText: "Title" }
            TextField { objectName: "namedField"; Accessible.name: "Title" }
            TextField { objectName: "readOnlyField"; readOnly: true; text: "shown" }
            ComboBox { objectName: "combo"; model: ["a", "b"]; Accessible.name: "Letter" }
            Rectangle {
                objectName: "bareClick"; width: 20; height: 20
                MouseArea { objectName: "bareClickArea"; anchors.fill: parent; onClicked: {} }
            }
            Rectangle {
                objectName: "hoverOnly"; width: 20; height: 20
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.NoButton; hoverEnabled: true }
            }
            Rectangle {
                objectName: "bareTap"; width: 20; height: 20
                TapHandler { onTapped: {} }
            }
            Rectangle {
                objectName: "longPressOnly"; width: 20; height: 20
                TapHandler { onLongPressed: {} }
            }
            Rectangle {
                objectName: "roleButton"; width: 20; height: 20
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Open"
                MouseArea { objectName: "roleButtonArea"; anchors.fill: parent }
            }
            Rectangle {
                objectName: "roleButtonNoTab"; width: 20; height: 20
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                TapHandler {}
            }
            Button {
                objectName: "buttonWithArea"; text: "Inner"
                MouseArea { objectName: "innerArea"; anchors.fill: parent }
            }
            // A frame that only focuses the named field it holds.
            Rectangle {
                objectName: "fieldFrame"; width: 200; height: 40
                MouseArea { anchors.fill: parent; onPressed: {} }
                TextField { objectName: "framedField"; anchors.fill: parent; anchors.margins: 4; Accessible.name: "Name" }
            }
            Rectangle {
                objectName: "readOnlyFrame"; width: 200; height: 40
                MouseArea { anchors.fill: parent; onPressed: {} }
                TextField { anchors.fill: parent; anchors.margins: 4; readOnly: true; Accessible.name: "Shown" }
            }
            // A card that opens on a tap, with a small named button on it: the card's own action
            // stays invisible.
            Rectangle {
                objectName: "card"; width: 200; height: 100
                TapHandler { onTapped: {} }
                ToolButton { objectName: "cardOptions"; width: 30; height: 30; Accessible.name: "Options" }
            }
            // The same card as a named entry a screen reader can activate: its tap is spoken for.
            Rectangle {
                objectName: "pressableEntry"; width: 200; height: 40
                Accessible.role: Accessible.ListItem
                Accessible.name: "brief, note"
                Accessible.onPressAction: {}
                TapHandler { onTapped: {} }
            }
            // Named but with nothing to activate: its tap stays invisible.
            Rectangle {
                objectName: "namedEntryNoAction"; width: 200; height: 40
                Accessible.role: Accessible.ListItem
                Accessible.name: "prices, table"
                TapHandler { onTapped: {} }
            }
            // The mouse's back button has its key; only primary clicks count.
            Rectangle {
                objectName: "backButtonOnly"; width: 20; height: 20
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.BackButton; onClicked: {} }
            }
            Page { objectName: "page"; width: 50; height: 50 }
        }
    }

    Popup {
        id: popup
        modal: true
        Column {
            Button { objectName: "inPopup"; text: "OK" }
            Button { objectName: "inPopupNoTab"; text: "No"; focusPolicy: Qt.NoFocus }
        }
    }

    function names(list, problem) {
        const out = []
        for (const fault of list)
            if (!problem || fault.problem === problem)
                out.push(fault.objectName || (fault.className + "@" + fault.description))
        return out.sort()
    }

    function test_reportsWhatAScreenReaderCannotName() {
        const root = createTemporaryObject(fixture, testCase)
        waitForRendering(root)
        const unnamed = probe.unnamedControls(root)
        // The bare tap handler is reported on its item.
        compare(names(unnamed), ["bareClickArea", "bareSwitch", "bareTap", "card", "iconOnly", "namedEntryNoAction", "placeholderOnly"].sort())
        for (const fault of unnamed)
            verify(fault.description.indexOf(fault.objectName) >= 0, fault.description)
        const icon = unnamed.find(f => f.objectName === "iconOnly")
        compare(icon.toolTip, "Remove")
        verify(icon.width > 0 && icon.height > 0)
        verify(icon.className.indexOf("Button") >= 0, icon.className)
    }

    function test_reportsWhatTabNeverReaches() {
        const root = createTemporaryObject(fixture, testCase)
        waitForRendering(root)
        compare(names(probe.unreachableControls(root)), ["roleButtonNoTab", "untabbable"])
    }

    function test_seesEveryShownControl() {
        const root = createTemporaryObject(fixture, testCase)
        waitForRendering(root)
        const seen = names(probe.controls(root))
        for (const name of ["labelled", "iconOnly", "namedIcon", "boxed", "bareSwitch", "namedField", "combo",
                            "roleButton", "buttonWithArea", "framedField", "cardOptions"])
            verify(seen.indexOf(name) >= 0, name + " seen")
        for (const name of ["hidden", "disabled", "readOnlyField", "bareClick", "hoverOnly", "page", "fieldFrame"])
            verify(seen.indexOf(name) < 0, name + " not a shown control")
    }

    // Tab stays inside a popup: its controls are reached from the popup's own chain.
    function test_aPopupHasItsOwnTabChain() {
        popup.open()
        tryVerify(() => popup.opened)
        compare(names(probe.unreachableControls(popup.contentItem)), ["inPopupNoTab"])
        popup.close()
        tryVerify(() => !popup.visible)
    }
}
