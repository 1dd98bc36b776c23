/*
 * Builds the JSON-schema fragments that describe tool parameters. The scalar and list helpers
 * start from typed, which sets the type and description, and sObj gathers such fragments under
 * their names into an object schema.
 */
#include "features/assistant/domain/tool_schema_helpers.h"

namespace {

OrderedJson typed(const char *type, const QString &description)
{
    OrderedJson json = OrderedJson::object();
    json["type"] = type;
    json["description"] = toJsonString(description);
    return json;
}

} // namespace

OrderedJson sStr(const QString &description, const QStringList &values)
{
    OrderedJson json = typed("string", description);
    // Left out when there are no values, since an empty enum would admit no text at all.
    if (!values.isEmpty())
        json["enum"] = textList(values);
    return json;
}

OrderedJson sBool(const QString &description)
{
    return typed("boolean", description);
}

OrderedJson sInt(const QString &description)
{
    return typed("integer", description);
}

OrderedJson sStrList(const QString &description)
{
    return sList(description, OrderedJson{{"type", "string"}});
}

OrderedJson sList(const QString &description, OrderedJson items)
{
    OrderedJson json = typed("array", description);
    json["items"] = std::move(items);
    return json;
}

OrderedJson sObj(OrderedJson properties, const QStringList &required)
{
    OrderedJson json = OrderedJson::object();
    json["type"] = "object";
    // A value that is not an object is replaced, so a tool without parameters still gets an empty
    // "properties" object.
    json["properties"] = properties.is_object() ? std::move(properties) : OrderedJson::object();
    if (!required.isEmpty())
        json["required"] = textList(required);
    return json;
}

OrderedJson textList(const QStringList &texts)
{
    OrderedJson array = OrderedJson::array();
    for (const QString &text : texts)
        array.push_back(toJsonString(text));
    return array;
}
