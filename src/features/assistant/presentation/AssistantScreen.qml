import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Tolvane

// The assistant's screen: the chat with Zelmi and the Blanqo cleaner side by side in a pager.
// "/assistant" and "/blanqo" land on their page; swiping or the tabs move between them and the
// location follows. Both pages stay alive while the user goes back and forth.
AppPage {
    id: page
    readonly property int section: routePath === "/blanqo" ? 1 : 0
    readonly property real position: Math.max(0, Math.min(1, pager.pagePosition))
    readonly property bool wide: width >= 700
    readonly property alias pager: pager
    readonly property string pageTitle: position < 0.5 ? "Zelmi" : "Blanqo"

    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)

    header: AppBar {
        title: page.pageTitle
        titleItem: page.wide ? wideTabs : null
        showBack: true
        onBackClicked: App.router.handleSystemBack()
    }
    Component {
        id: wideTabs
        Item {
            implicitHeight: 40
            AssistantTabs {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(parent.width, 360)
                height: 40
                position: page.position
                onChosen: p => page.showPage(p)
            }
        }
    }

    function showPage(p) {
        pager.animateTo(p, 260, Easing.OutCubic)
        page._follow(p)
    }
    // The location names the page the user moved to.
    function _follow(p) {
        const route = p === 1 ? "/blanqo" : "/assistant"
        if (p !== page.section && App.router.path !== route) App.router.go(route)
    }
    // The keys go to the page on show: the composer, or the cleaner page.
    function _focusPage(p) {
        if (p === 0) chat.composer.input.forceActiveFocus()
        else if (cleaner.item) cleaner.item.forceActiveFocus()
    }
    // Moved from elsewhere (the rail, a link): slide to the page unless already there.
    onSectionChanged: {
        if (pager.settledPage !== section || Math.round(pager.pagePosition) !== section)
            pager.animateTo(section, 260, Easing.OutCubic)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Narrow windows: the tabs get a strip of their own under the bar.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            visible: !page.wide
            AssistantTabs {
                objectName: "narrowTabs"
                anchors.centerIn: parent
                width: parent.width - 32
                height: 40
                position: page.position
                onChosen: p => page.showPage(p)
            }
        }

        OnePageScroll {
            id: pager
            objectName: "assistantPager"
            Layout.fillWidth: true
            Layout.fillHeight: true
            settleDuration: 260
            model: ObjectModel {
                AssistantChatPage {
                    id: chat
                    width: pager.width
                    height: pager.height
                    focus: page.section === 0
                    // Out of the Tab order while the other page shows.
                    enabled: Math.round(pager.pagePosition) === 0
                }
                Loader {
                    id: cleaner
                    objectName: "cleanerLoader"
                    width: pager.width
                    height: pager.height
                    asynchronous: page.section !== 1
                    focus: page.section === 1
                    enabled: Math.round(pager.pagePosition) === 1
                    source: FeaturePages.cleanerPage
                }
            }
            onGestureEnded: target => page._follow(target)
            onSettled: p => page._focusPage(p)
            Component.onCompleted: {
                jumpTo(page.section)
                page._focusPage(page.section)
            }
        }
    }
}
