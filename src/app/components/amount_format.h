#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qqmlintegration.h>

// Thousands grouping of typed amounts, for QML.
class AmountFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int maxDigits READ maxDigits CONSTANT)

public:
    using QObject::QObject;

    int maxDigits() const;

    Q_INVOKABLE QString groupThousands(double n) const;
    // {text, cursor} after one edit of an amount field.
    Q_INVOKABLE QVariantMap format(const QString &text, int cursor) const;
    // A number, or undefined when the text is not an integer.
    Q_INVOKABLE QVariant parse(const QString &text) const;
};
