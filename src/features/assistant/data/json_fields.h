#pragma once

#include "core/services/json_util.h"

#include <QString>

// Lenient lookups into service replies, shared by the protocol clients.
namespace json_fields {

inline const OrderedJson *field(const OrderedJson &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

inline QString textOf(const OrderedJson *value)
{
    return value && value->is_string() ? fromJsonString(*value) : QString();
}

// Any value turned into text; an absent one gives "null".
inline QString anyText(const OrderedJson *value)
{
    if (!value)
        return QStringLiteral("null");
    return value->is_string() ? fromJsonString(*value) : dumpJson(*value);
}

} // namespace json_fields
