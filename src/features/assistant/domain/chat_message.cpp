/*
 * Turns chat messages, with their tool calls and tool results, into JSON and back. Writing leaves
 * out empty parts, and reading gives a missing part its empty default, so the two directions have
 * to change together. ChatMessage::fromJson gives up on a whole message when its role is unknown,
 * while a bad entry in one of its lists costs just that entry.
 */
#include "features/assistant/domain/chat_message.h"

#include <array>

namespace {

// A missing key gives the text "null", and a value that is not a string gives its JSON form, so an
// id sent as 7 becomes "7".
QString anyText(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return QStringLiteral("null");
    return it->is_string() ? fromJsonString(*it) : dumpJson(*it);
}

QString textOrEmpty(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? fromJsonString(*it) : QString();
}

// An entry whose fromJson returns nothing is skipped, so the list can be shorter than the array.
template <typename T>
QList<T> listAt(const OrderedJson &object, const char *key)
{
    QList<T> items;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return items;
    for (const auto &entry : *it)
        if (auto item = T::fromJson(entry))
            items.append(std::move(*item));
    return items;
}

} // namespace

QString enumName(ChatRole role)
{
    // Indexed by the enumerator's value, so the order must follow ChatRole. ChatMessage::fromJson
    // matches the same words, so renaming one makes messages already written unreadable.
    static const std::array<const char *, 3> names{"user", "assistant", "tool"};
    return QString::fromLatin1(names[size_t(role)]);
}

OrderedJson ToolCall::toJson() const
{
    return OrderedJson{{"id", toJsonString(id)}, {"name", toJsonString(name)}, {"args", args}};
}

std::optional<ToolCall> ToolCall::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    ToolCall call{anyText(json, "id"), anyText(json, "name"), OrderedJson::object()};
    // Any other type leaves the empty object in place, so args is an object after reading.
    if (const auto it = json.find("args"); it != json.end() && it->is_object())
        call.args = *it;
    return call;
}

OrderedJson ToolOutcome::toJson() const
{
    OrderedJson json{{"callId", toJsonString(callId)},
                     {"name", toJsonString(name)},
                     {"content", toJsonString(content)}};
    if (isError)
        json["isError"] = true;
    return json;
}

std::optional<ToolOutcome> ToolOutcome::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto flag = json.find("isError");
    return ToolOutcome{anyText(json, "callId"), anyText(json, "name"), textOrEmpty(json, "content"),
                       flag != json.end() && flag->is_boolean() && flag->get<bool>()};
}

OrderedJson ChatMessage::toJson() const
{
    OrderedJson json{{"role", toJsonString(enumName(role))}};
    if (!text.isEmpty())
        json["text"] = toJsonString(text);
    if (!toolCalls.isEmpty()) {
        // The reference points into json, so no key may be added to json while it is in use.
        auto &list = json["toolCalls"] = OrderedJson::array();
        for (const auto &call : toolCalls)
            list.push_back(call.toJson());
    }
    if (!toolResults.isEmpty()) {
        auto &list = json["toolResults"] = OrderedJson::array();
        for (const auto &result : toolResults)
            list.push_back(result.toJson());
    }
    if (raw.is_object() && !raw.empty())
        json["raw"] = raw;
    return json;
}

std::optional<ChatMessage> ChatMessage::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const QString roleName = textOrEmpty(json, "role");
    std::optional<ChatRole> role;
    for (ChatRole r : {ChatRole::user, ChatRole::assistant, ChatRole::tool})
        if (enumName(r) == roleName)
            role = r;
    if (!role)
        return std::nullopt;
    ChatMessage message;
    message.role = *role;
    message.text = textOrEmpty(json, "text");
    message.toolCalls = listAt<ToolCall>(json, "toolCalls");
    message.toolResults = listAt<ToolOutcome>(json, "toolResults");
    if (const auto it = json.find("raw"); it != json.end() && it->is_object())
        message.raw = *it;
    return message;
}
