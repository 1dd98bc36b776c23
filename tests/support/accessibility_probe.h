#pragma once

#include <QObject>
#include <QVariantList>

class QQuickItem;

// What a screen reader and a keyboard user meet under a root item: interactive controls without
// an accessible name, clicks a screen reader cannot see, and controls Tab never reaches.
// Each walk first switches accessibility on, as a screen reader does.
class AccessibilityProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AccessibilityProbe() override;

    // One record per fault: {problem, objectName, className, text, toolTip, x, y, width, height,
    // description}; `description` is a one-line summary for failure messages.
    // Visible, enabled interactive controls without a name, and enabled mouse areas and tap
    // handlers outside any accessible control.
    Q_INVOKABLE QVariantList unnamedControls(QQuickItem *root) const;
    // Visible, enabled interactive controls under `root` that Tab, walked from the window's
    // content item, never lands on (menu items are reached with the arrow keys, and so are the
    // rows of a list view that Tab reaches).
    Q_INVOKABLE QVariantList unreachableControls(QQuickItem *root) const;
    // Both lists, as description lines.
    Q_INVOKABLE QStringList problems(QQuickItem *root) const;
    // Every visible, enabled interactive control under `root`, named or not, for tests that
    // check the probe sees what it should.
    Q_INVOKABLE QVariantList controls(QQuickItem *root) const;

private:
    void activate() const;
    mutable bool _activated = false;
};
