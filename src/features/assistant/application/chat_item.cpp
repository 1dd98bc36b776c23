/*
 * Copies transcript items with selected fields changed, and converts them to and from their stored
 * JSON form. Writing leaves out empty or unset fields, and reading falls back to defaults when
 * they are absent. An item is refused as a whole only if it is no object or its kind is missing or
 * unknown; a bad field inside an accepted item costs just that field.
 */
#include "features/assistant/application/chat_item.h"

#include <array>

namespace {

// The position is the enum value: enumName() indexes by it and byName() casts the index back, so
// the order must match ChatItemKind, as "tool" at 3 does. toJson() also writes these names, so
// renaming one makes items stored under the old name unreadable.
constexpr std::array kindNames{u"user", u"assistant", u"thinking", u"tool", u"question", u"error", u"notice"};
// Must follow the order of ToolStatus for the same reason; a stored status not listed here reads
// back as done.
constexpr std::array statusNames{u"running", u"done", u"failed", u"denied"};

template <typename Enum, typename Names>
std::optional<Enum> byName(const Names &names, const OrderedJson &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString name = fromJsonString(value);
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QStringView(names[i]))
            return Enum(i);
    return std::nullopt;
}

QString isoTime(const QDateTime &time)
{
    return time.toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseTime(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(fromJsonString(*it), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(fromJsonString(*it), Qt::ISODate);
    // A time that neither format accepts leaves the field unset; if it was the start, elapsed()
    // then gives nothing.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QString> optionalText(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A value of another type is kept as its JSON text, so the number 5 reads as "5"; null counts
    // as absent.
    return it->is_string() ? fromJsonString(*it) : dumpJson(*it);
}

QStringList texts(const OrderedJson &object, const char *key)
{
    QStringList out;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return out;
    for (const OrderedJson &element : *it)
        out.append(element.is_string() ? fromJsonString(element) : dumpJson(element));
    return out;
}

OrderedJson textArray(const QStringList &list)
{
    OrderedJson array = OrderedJson::array();
    for (const QString &text : list)
        array.push_back(toJsonString(text));
    return array;
}

} // namespace

QString enumName(ChatItemKind kind)
{
    return QString::fromUtf16(kindNames[size_t(kind)]);
}

QString enumName(ToolStatus status)
{
    return QString::fromUtf16(statusNames[size_t(status)]);
}

ChatItem ChatItem::copyWith(const ChatItemChange &change) const
{
    ChatItem item = *this;
    // An unset change means keep, so an optional field can be replaced here but not emptied again.
    if (change.answer)
        item.answer = change.answer;
    if (change.endedAt)
        item.endedAt = change.endedAt;
    if (change.result)
        item.result = change.result;
    if (change.status)
        item.status = *change.status;
    if (change.streaming)
        item.streaming = *change.streaming;
    if (change.text)
        item.text = *change.text;
    return item;
}

std::optional<std::chrono::milliseconds> ChatItem::elapsed() const
{
    if (!startedAt)
        return std::nullopt;
    const QDateTime end = endedAt.value_or(QDateTime::currentDateTime());
    return std::chrono::milliseconds(startedAt->msecsTo(end));
}

OrderedJson ChatItem::toJson() const
{
    OrderedJson json{{"kind", toJsonString(enumName(kind))}};
    if (!text.isEmpty())
        json["text"] = toJsonString(text);
    if (toolName)
        json["toolName"] = toJsonString(*toolName);
    // Left out when empty, since fromJson() turns missing args into an empty object again.
    if (args.is_object() && !args.empty())
        json["args"] = args;
    if (result)
        json["result"] = toJsonString(*result);
    // Other kinds store no status, and fromJson() then gives them done.
    if (kind == ChatItemKind::tool)
        json["status"] = toJsonString(enumName(status));
    if (startedAt)
        json["startedAt"] = toJsonString(isoTime(*startedAt));
    if (endedAt)
        json["endedAt"] = toJsonString(isoTime(*endedAt));
    if (!options.isEmpty())
        json["options"] = textArray(options);
    if (answer)
        json["answer"] = toJsonString(*answer);
    if (!attachments.isEmpty())
        json["attachments"] = textArray(attachments);
    return json;
}

std::optional<ChatItem> ChatItem::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto kindIt = json.find("kind");
    if (kindIt == json.end())
        return std::nullopt;
    const auto kind = byName<ChatItemKind>(kindNames, *kindIt);
    if (!kind)
        return std::nullopt;
    // The streaming flag keeps its default of false, so a restored question without an answer does
    // not count as open in awaitingAnswer().
    ChatItem item;
    item.kind = *kind;
    const auto textIt = json.find("text");
    item.text = textIt != json.end() && textIt->is_string() ? fromJsonString(*textIt) : QString();
    item.toolName = optionalText(json, "toolName");
    const auto argsIt = json.find("args");
    item.args = argsIt != json.end() && argsIt->is_object() ? *argsIt : OrderedJson::object();
    item.result = optionalText(json, "result");
    const auto statusIt = json.find("status");
    item.status = statusIt == json.end() ? ToolStatus::done
                                         : byName<ToolStatus>(statusNames, *statusIt).value_or(ToolStatus::done);
    // The run that wrote it cannot still be going.
    if (item.status == ToolStatus::running)
        item.status = ToolStatus::failed;
    item.startedAt = parseTime(json, "startedAt");
    item.endedAt = parseTime(json, "endedAt");
    item.options = texts(json, "options");
    item.answer = optionalText(json, "answer");
    item.attachments = texts(json, "attachments");
    return item;
}
