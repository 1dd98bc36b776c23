#pragma once

#include "core/services/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

// Typed, forgiving access to the argument object of one tool call: models send numbers as
// texts, texts as lists and the like, and the tools take what can be read.
class ToolArgs {
public:
    explicit ToolArgs(OrderedJson args = OrderedJson::object());

    const OrderedJson &json() const { return _args; }

    // Fails with "Paramètre manquant : key" when absent or blank.
    QString str(const char *key) const;
    std::optional<QString> optStr(const char *key) const;
    // Empty when absent; a blank text is returned as it is.
    QString text(const char *key) const;
    QStringList strings(const char *key) const;
    // A number rounded, or a text read with its thousands separators removed.
    std::optional<qint64> optInt(const char *key) const;
    // Fails with "Nombre attendu : key".
    qint64 integer(const char *key) const;
    bool flag(const char *key, bool fallback = false) const;
    bool has(const char *key) const;
    // An empty list unless the value is one.
    OrderedJson list(const char *key) const;

    // A JSON value as the tools read it: a text as it is, anything else in its JSON form.
    static QString textOf(const OrderedJson &value);
    // The integer a number or a text stands for, as optInt reads it.
    static std::optional<qint64> integerOf(const OrderedJson &value);

private:
    // Nothing when absent or null.
    const OrderedJson *_value(const char *key) const;

    OrderedJson _args;
};
