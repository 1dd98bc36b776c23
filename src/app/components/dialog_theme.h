#pragma once

#include <QObject>
#include <QVariantMap>

#include <qqmlintegration.h>

// Insets and width limits of dialogs for a window width.
struct DialogSizing {
    int horizontalInset = 0;
    int verticalInset = 0;
    qreal minWidth = 0;
    qreal maxWidth = 0;
    friend bool operator==(const DialogSizing &, const DialogSizing &) = default;
};

DialogSizing wideDialogTheme(qreal windowWidth);

// QML access to the dialog sizing rule.
class DialogTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {horizontalInset, verticalInset, minWidth, maxWidth}
    Q_INVOKABLE QVariantMap wideDialogTheme(qreal windowWidth) const;
};
