import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/search?q=…": the whole workspace by name or tag, narrowed by this screen's own kind filter.
// The typed text becomes the query once typing pauses; the clear button and Escape empty it at
// once. Down moves from the field into the results, Enter opens the current one.
AppPage {
    id: page
    objectName: "searchScreen"
    handlesFind: true
    readonly property alias results: searchModel
    readonly property bool prompting: searchModel.query.length === 0 && searchModel.filter === "all"

    // Media open in the preview with every media result to page through, in result order.
    function openRow(row) {
        const entry = searchModel.entryAt(row)
        if (!entry.path)
            return
        const route = App.router.entryRoute(entry.kind, entry.path)
        if (entry.kind === "folder" || entry.kind === "note" || entry.kind === "table")
            App.router.push(route)
        else
            App.router.push(route, searchModel.mediaPaths())
    }
    function goBack() {
        if (!App.router.pop())
            App.router.go("/")
    }
    function focusField() {
        field.forceActiveFocus()
    }
    function focusResults() {
        if (results.count === 0)
            return
        if (list.currentIndex < 0)
            list.currentIndex = 0
        list.forceActiveFocus()
    }

    SearchModel {
        id: searchModel
        library: App.library
        strings: App.strings
        // The field follows the model when the model changes the text (clearing, opening).
        onTextChanged: if (field.text !== text) field.text = text
    }

    Component.onCompleted: {
        searchModel.start(routeQuery.q || "")
        focusField()
    }
    StackView.onActivated: focusField()

    Shortcut {
        sequences: [StandardKey.Find]
        enabled: page.visible && !App.router.rootCanPop
        onActivated: page.focusField()
    }

    header: AppBar {
        objectName: "searchBar"
        title: App.strings.search
        showBack: true
        onBackClicked: page.goBack()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 8
        spacing: 12

        AppTextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            hint: App.strings.searchHint
            leading: Component {
                AppIcon {
                    glyph: "search"
                    size: 24
                    color: AppTheme.onSurfaceVariant
                }
            }
            trailing: Component {
                AppIconButton {
                    objectName: "clearSearchButton"
                    visible: field.text.length > 0
                    icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
                    icon.color: AppTheme.onSurfaceVariant
                    focusPolicy: Qt.NoFocus
                    ToolTip.text: App.strings.clear
                    Accessible.name: App.strings.clear
                    onClicked: {
                        searchModel.clear()
                        page.focusField()
                    }
                }
            }
            onEdited: text => searchModel.text = text
            // Enter searches at once, without waiting for the pause.
            onSubmitted: text => searchModel.start(text)
            Keys.onDownPressed: page.focusResults()
            Keys.onEscapePressed: {
                if (field.text.length > 0)
                    searchModel.clear()
                else
                    page.goBack()
            }
        }

        LibraryFilterChips {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            currentValue: searchModel.filter
            onActivated: value => searchModel.filter = value
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "searchLoading"
                anchors.centerIn: parent
                running: searchModel.loading
                visible: running
            }
            Label {
                objectName: "searchError"
                anchors.centerIn: parent
                visible: searchModel.failed
                text: App.strings.genericError
                color: AppTheme.onSurfaceVariant
            }
            EmptyState {
                objectName: "searchEmpty"
                anchors.fill: parent
                // A new query keeps the last rows, or the last empty state, until its own are in.
                visible: !searchModel.loading && !searchModel.failed && searchModel.count === 0
                         && (page.prompting || !searchModel.searching)
                glyph: "search"
                title: page.prompting ? App.strings.search : App.strings.noResults
                message: page.prompting ? App.strings.searchPrompt : App.strings.searchHint
            }

            ListView {
                id: list
                objectName: "searchResults"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                visible: searchModel.count > 0
                clip: true
                spacing: 8
                // Free room under the last row.
                bottomMargin: 88
                model: searchModel
                reuseItems: true
                keyNavigationEnabled: true
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: LibraryEntryRow {
                    id: row
                    current: ListView.isCurrentItem && list.activeFocus
                    onTapped: {
                        list.currentIndex = row.index
                        page.openRow(row.index)
                    }
                }
                // Key moves keep the current row in sight.
                onCurrentIndexChanged: if (activeFocus && currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                Keys.onReturnPressed: page.openRow(currentIndex)
                Keys.onEnterPressed: page.openRow(currentIndex)
                Keys.onEscapePressed: page.focusField()
                Keys.onUpPressed: event => {
                    if (currentIndex <= 0)
                        page.focusField()
                    else
                        event.accepted = false
                }
            }
        }
    }
}
