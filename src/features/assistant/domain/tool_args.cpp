/*
 * Reads typed values out of one tool call's arguments. The getters look keys up through _value,
 * which treats a JSON null like an absent key, then convert with textOf or integerOf where a
 * conversion is allowed. When nothing usable is found, str and integer throw a ToolError naming
 * the key, and the others return an empty or fallback value.
 */
#include "features/assistant/domain/tool_args.h"

#include "features/assistant/domain/tool_error.h"

#include <cmath>

// Anything but an object is replaced by an empty one, so every later lookup simply finds nothing.
ToolArgs::ToolArgs(OrderedJson args) : _args(args.is_object() ? std::move(args) : OrderedJson::object()) {}

const OrderedJson *ToolArgs::_value(const char *key) const
{
    const auto it = _args.find(key);
    return it == _args.end() || it->is_null() ? nullptr : &*it;
}

QString ToolArgs::textOf(const OrderedJson &value)
{
    return value.is_string() ? fromJsonString(value) : dumpJson(value);
}

std::optional<qint64> ToolArgs::integerOf(const OrderedJson &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number()) {
        const double number = value.get<double>();
        // The bound stays below the qint64 limit of about 9.22e18, so llround cannot overflow.
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return qint64(std::llround(number));
    }
    if (!value.is_string())
        return std::nullopt;
    QString digits;
    // "1 234", "1.234" and "1,234" all become 1234; a dot in a text is not read as a decimal
    // point.
    for (const QChar c : fromJsonString(value))
        if (!c.isSpace() && c != u'_' && c != u'.' && c != u',')
            digits.append(c);
    bool ok = false;
    // Fails on an empty text, on any other character and on a value beyond 64 bits.
    const qint64 parsed = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QString ToolArgs::str(const char *key) const
{
    if (auto value = optStr(key))
        return *value;
    throw ToolError(QStringLiteral("Paramètre manquant : ") + QLatin1String(key));
}

std::optional<QString> ToolArgs::optStr(const char *key) const
{
    const OrderedJson *value = _value(key);
    if (!value)
        return std::nullopt;
    QString text = textOf(*value);
    // Trimming serves the blank test alone; the text is returned with its spaces.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QString ToolArgs::text(const char *key) const
{
    const OrderedJson *value = _value(key);
    return value ? textOf(*value) : QString();
}

QStringList ToolArgs::strings(const char *key) const
{
    const OrderedJson *value = _value(key);
    QStringList list;
    if (!value)
        return list;
    // Null items are dropped, and a single text that is not blank becomes a list of one. A number,
    // boolean or object gives an empty list.
    if (value->is_array()) {
        for (const auto &item : *value)
            if (!item.is_null())
                list.append(textOf(item));
    } else if (value->is_string() && !fromJsonString(*value).trimmed().isEmpty()) {
        list.append(fromJsonString(*value));
    }
    return list;
}

std::optional<qint64> ToolArgs::optInt(const char *key) const
{
    const OrderedJson *value = _value(key);
    return value ? integerOf(*value) : std::nullopt;
}

qint64 ToolArgs::integer(const char *key) const
{
    if (auto value = optInt(key))
        return *value;
    throw ToolError(QStringLiteral("Nombre attendu : ") + QLatin1String(key));
}

bool ToolArgs::flag(const char *key, bool fallback) const
{
    const OrderedJson *value = _value(key);
    if (value && value->is_boolean())
        return value->get<bool>();
    // Any text other than "true" gives false, even when the fallback is true; a number gives the
    // fallback.
    if (value && value->is_string())
        return fromJsonString(*value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return fallback;
}

bool ToolArgs::has(const char *key) const
{
    return _value(key) != nullptr;
}

OrderedJson ToolArgs::list(const char *key) const
{
    const OrderedJson *value = _value(key);
    return value && value->is_array() ? *value : OrderedJson::array();
}
