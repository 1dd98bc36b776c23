#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

using OrderedJson = nlohmann::ordered_json;

// Parses without throwing; nothing when the bytes are not valid JSON.
std::optional<OrderedJson> parseJson(const QByteArray &bytes);

// Reads a whole file and parses it; nothing when it is missing, unreadable or not JSON.
std::optional<OrderedJson> readJsonFile(const QString &path);

// Compact when indent < 0; invalid UTF-8 is replaced, never thrown.
QString dumpJson(const OrderedJson &value, int indent = -1);

inline std::string toJsonString(const QString &text) { return text.toStdString(); }
inline QString fromJsonString(const OrderedJson &value)
{
    return QString::fromStdString(value.get_ref<const std::string &>());
}
