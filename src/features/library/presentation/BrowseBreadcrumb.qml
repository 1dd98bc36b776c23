import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The path from the workspace root down to the shown folder. Every item but the last opens its
// folder in place of the current route.
Flickable {
    id: crumbs
    property string folder
    property string root
    // [{label, path}] from the root down to the folder.
    readonly property var items: pathItems(folder, root)

    function cleanPath(path) {
        let p = path.replace(/\\/g, "/")
        while (p.length > 1 && p.endsWith("/"))
            p = p.slice(0, -1)
        return p
    }
    function pathItems(folder, root) {
        const top = cleanPath(root)
        const here = cleanPath(folder)
        const list = [{ label: App.strings.library, path: top }]
        if (here === top || !here.startsWith(top === "/" ? "/" : top + "/"))
            return list
        let path = top
        for (const part of here.substring(top.length).split("/")) {
            if (part.length === 0)
                continue
            path = path === "/" ? "/" + part : path + "/" + part
            list.push({ label: part, path: path })
        }
        return list
    }

    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // The shown folder stays in sight on deep paths.
    onContentWidthChanged: contentX = Math.max(0, contentWidth - width)

    RowLayout {
        id: row
        height: crumbs.height
        spacing: 0
        Repeater {
            model: crumbs.items
            delegate: RowLayout {
                id: crumb
                required property var modelData
                required property int index
                readonly property bool last: index === crumbs.items.length - 1
                spacing: 0
                AppIcon {
                    visible: crumb.index > 0
                    glyph: "chevron_right"
                    size: 18
                    color: AppTheme.onSurfaceVariant
                }
                ToolButton {
                    objectName: "breadcrumbButton" + crumb.index
                    visible: !crumb.last
                    text: crumb.modelData.label
                    onClicked: App.router.replace(App.router.browseRoute(crumb.modelData.path))
                }
                Label {
                    objectName: "breadcrumbCurrent"
                    visible: crumb.last
                    leftPadding: 8
                    rightPadding: 8
                    text: crumb.modelData.label
                    font.weight: Font.Medium
                    color: AppTheme.onSurface
                }
            }
        }
    }
}
