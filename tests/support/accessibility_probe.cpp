#include "support/accessibility_probe.h"

#include <QAccessible>
#include <QtCore/private/qmetaobject_p.h>
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <functional>

namespace {

bool inheritsAny(const QObject *object, std::initializer_list<const char *> classes)
{
    for (const char *name : classes)
        if (object->inherits(name))
            return true;
    return false;
}

bool isTextInput(const QQuickItem *item)
{
    return inheritsAny(item, {"QQuickTextInput", "QQuickTextEdit"});
}

bool hasInteractiveRole(const QAccessibleInterface *iface)
{
    if (!iface)
        return false;
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
        return true;
    case QAccessible::EditableText:
        return !iface->state().readOnly;
    default:
        return false;
    }
}

// A control a user acts on, as opposed to a label, a layout or a decoration. Read-only text is
// read, not operated; the text input inside a spin box or an editable combo box is part of it.
bool isInteractive(QQuickItem *item)
{
    if (isTextInput(item)) {
        if (item->property("readOnly").toBool())
            return false;
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
            if (inheritsAny(up, {"QQuickSpinBox", "QQuickComboBox"}))
                return false;
        return true;
    }
    // A page tells its role as a page tab; the tab buttons are buttons.
    if (item->inherits("QQuickPage"))
        return false;
    if (inheritsAny(item, {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider", "QQuickRangeSlider",
                           "QQuickSpinBox", "QQuickDial"}))
        return true;
    return hasInteractiveRole(QAccessible::queryAccessibleInterface(item));
}

bool shown(const QQuickItem *item)
{
    return item->isVisible() && !qFuzzyIsNull(item->opacity()) && item->isEnabled();
}

QString accessibleName(QQuickItem *item)
{
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    if (!iface)
        return QString();
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!name.isEmpty() || !iface->state().passwordEdit)
        return name;
    // Qt 6.4 withholds a password field's name: its description is what a screen reader has left.
    return iface->text(QAccessible::Description).trimmed();
}

int roleOf(QQuickItem *item)
{
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? int(iface->role()) : -1;
}

bool isNamedControl(QQuickItem *item)
{
    return isInteractive(item) && !accessibleName(item).isEmpty();
}

// A named element a screen reader can activate (a list entry with a press action): the clicks
// inside it have their spoken equivalent.
bool isNamedPressable(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    if (!iface || accessibleName(item).isEmpty() || !iface->actionInterface())
        return false;
    return iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// A control, or a text a screen reader reads (a label, a read-only field, a list row), named.
bool isNamedElement(QQuickItem *item)
{
    if (isNamedControl(item))
        return true;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    if (!iface || accessibleName(item).isEmpty())
        return false;
    switch (iface->role()) {
    case QAccessible::StaticText:
    case QAccessible::Paragraph:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A click target a screen reader user still has: it sits inside a named control, or it only
// widens a named control or text beside it (a field's frame that focuses the field) that covers
// most of its area.
bool coveredByNamedControl(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (isNamedControl(up) || isNamedPressable(up))
            return true;
    QQuickItem *parent = item->parentItem();
    if (!parent)
        return false;
    const QRectF area = sceneBox(item);
    const qreal size = area.width() * area.height();
    bool covered = false;
    std::function<void(QQuickItem *)> look = [&](QQuickItem *under) {
        for (QQuickItem *child : under->childItems()) {
            if (covered || child == item || !child->isVisible() || !child->isEnabled())
                continue;
            if (isNamedElement(child)) {
                const QRectF overlap = sceneBox(child).intersected(area);
                covered = size > 0 && overlap.width() * overlap.height() >= size / 2;
            } else {
                look(child);
            }
        }
    };
    look(parent);
    return covered;
}

// Whether QML (or C++) listens to the signal `name` of `object`.
bool listens(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name
            && QObjectPrivate::get(object)->isSignalConnected(uint(QMetaObjectPrivate::signalIndex(method))))
            return true;
    }
    return false;
}

// A click target: a mouse area or tap handler that takes buttons and does something on a click
// (a long press or a hover alone is no click).
bool takesClicks(const QObject *object)
{
    // Only the primary button counts: the mouse's back button and the like have their keys.
    if (!object->property("enabled").toBool() || !(object->property("acceptedButtons").toInt() & Qt::LeftButton))
        return false;
    for (const char *signal : {"clicked", "pressed", "released", "doubleClicked", "tapped", "singleTapped",
                               "doubleTapped", "pressedChanged"})
        if (listens(object, signal))
            return true;
    return false;
}

QString typeName(const QObject *object)
{
    static const QRegularExpression generated(QStringLiteral("(_QML(TYPE)?_\\d+)+$"));
    const QMetaObject *meta = object->metaObject();
    QString name = QString::fromLatin1(meta->className()).remove(generated);
    while (meta && QByteArray(meta->className()).contains("_QML"))
        meta = meta->superClass();
    if (meta && name != QLatin1String(meta->className()))
        name += QLatin1Char('(') + QLatin1String(meta->className()) + QLatin1Char(')');
    return name;
}

// The tooltip attached to an item, read without creating one: the attached object is a child.
QString toolTipOf(const QQuickItem *item)
{
    for (const QObject *child : item->children())
        if (child->inherits("QQuickToolTipAttached"))
            return child->property("text").toString();
    return QString();
}

QVariantMap record(QQuickItem *item, const QString &problem)
{
    const QRectF box = sceneBox(item);
    const QString text = item->property("text").toString();
    const QString tip = toolTipOf(item);
    QVariantMap out{{QStringLiteral("problem"), problem},
                    {QStringLiteral("objectName"), item->objectName()},
                    {QStringLiteral("className"), typeName(item)},
                    {QStringLiteral("name"), accessibleName(item)},
                    {QStringLiteral("role"), roleOf(item)},
                    {QStringLiteral("text"), text},
                    {QStringLiteral("toolTip"), tip},
                    {QStringLiteral("x"), box.x()},
                    {QStringLiteral("y"), box.y()},
                    {QStringLiteral("width"), box.width()},
                    {QStringLiteral("height"), box.height()}};
    QString line = problem + QStringLiteral(": ") + typeName(item);
    if (!item->objectName().isEmpty())
        line += QStringLiteral(" objectName=\"%1\"").arg(item->objectName());
    if (!text.isEmpty())
        line += QStringLiteral(" text=\"%1\"").arg(text.left(60));
    if (!tip.isEmpty())
        line += QStringLiteral(" toolTip=\"%1\"").arg(tip);
    // The nearest named ancestor tells where a nameless item sits.
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty()) {
            line += QStringLiteral(" in \"%1\"").arg(up->objectName());
            break;
        }
    line += QStringLiteral(" at %1,%2 %3x%4")
                .arg(qRound(box.x()))
                .arg(qRound(box.y()))
                .arg(qRound(box.width()))
                .arg(qRound(box.height()));
    out.insert(QStringLiteral("description"), line);
    return out;
}

template<typename Visit>
void walkShown(QQuickItem *item, const Visit &visit)
{
    if (!item || !shown(item))
        return;
    visit(item);
    for (QQuickItem *child : item->childItems())
        walkShown(child, visit);
}

QList<QQuickItem *> interactiveUnder(QQuickItem *root)
{
    QList<QQuickItem *> found;
    walkShown(root, [&](QQuickItem *item) {
        if (isInteractive(item))
            found.append(item);
    });
    return found;
}

// The items Tab visits from `start` until it comes round again.
QSet<QQuickItem *> tabChain(QQuickItem *start)
{
    QSet<QQuickItem *> chain;
    QQuickItem *item = start;
    // Bounded in case the chain never closes.
    for (int i = 0; i < 100000 && item; ++i) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == start || chain.contains(item))
            break;
        chain.insert(item);
    }
    return chain;
}

// A popup keeps Tab inside itself: its chain starts from its own item, the window's from the
// content item.
QQuickItem *tabScope(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->inherits("QQuickPopupItem"))
            return up;
    return item->window() ? item->window()->contentItem() : nullptr;
}

bool reachable(QQuickItem *control, const QSet<QQuickItem *> &chain)
{
    if (chain.contains(control))
        return true;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (iface && iface->role() == QAccessible::MenuItem)
        return true;
    for (QQuickItem *up = control->parentItem(); up; up = up->parentItem())
        if (up->inherits("QQuickItemView") && chain.contains(up))
            return true;
    // A control whose focus goes to an inner item (an editable combo box's input).
    for (QQuickItem *inner : chain)
        if (control->isAncestorOf(inner))
            return true;
    return false;
}

QPlatformAccessibility *platformAccessibility()
{
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

} // namespace

// What a screen reader's arrival does: the platform reports accessibility on, and every control
// creates its accessible object and names itself (controls name themselves only while it is on).
void AccessibilityProbe::activate() const
{
    QPlatformAccessibility *platform = platformAccessibility();
    if (platform && !platform->isActive()) {
        platform->setActive(true);
        _activated = true;
    }
}

AccessibilityProbe::~AccessibilityProbe()
{
    // The test files after this one run as without a screen reader.
    if (_activated)
        platformAccessibility()->setActive(false);
}

QVariantList AccessibilityProbe::controls(QQuickItem *root) const
{
    activate();
    QVariantList out;
    for (QQuickItem *item : interactiveUnder(root)) {
        out.append(record(item, QStringLiteral("control")));
    }
    return out;
}

QVariantList AccessibilityProbe::unnamedControls(QQuickItem *root) const
{
    activate();
    QVariantList out;
    walkShown(root, [&](QQuickItem *item) {
        if (isInteractive(item)) {
            if (accessibleName(item).isEmpty())
                out.append(record(item, QStringLiteral("no accessible name")));
            return;
        }
        const bool clickable = item->inherits("QQuickMouseArea") && takesClicks(item);
        bool tappable = false;
        for (const QObject *child : item->children())
            tappable = tappable || (child->inherits("QQuickTapHandler") && takesClicks(child));
        if ((clickable || tappable) && !coveredByNamedControl(item))
            out.append(record(item, clickable ? QStringLiteral("mouse area outside an accessible control")
                                              : QStringLiteral("tap handler outside an accessible control")));
    });
    return out;
}

QVariantList AccessibilityProbe::unreachableControls(QQuickItem *root) const
{
    activate();
    QVariantList out;
    if (!root)
        return out;
    QHash<QQuickItem *, QSet<QQuickItem *>> chains;
    for (QQuickItem *item : interactiveUnder(root)) {
        QQuickItem *scope = tabScope(item);
        if (scope && !chains.contains(scope))
            chains.insert(scope, tabChain(scope));
        if (!scope || !reachable(item, chains.value(scope)))
            out.append(record(item, QStringLiteral("not reached by Tab")));
    }
    return out;
}

QStringList AccessibilityProbe::problems(QQuickItem *root) const
{
    QStringList lines;
    for (const QVariant &fault : unnamedControls(root) + unreachableControls(root))
        lines.append(fault.toMap().value(QStringLiteral("description")).toString());
    return lines;
}
