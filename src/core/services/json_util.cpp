/*
 * Wraps the JSON library so that bad input gives an empty result instead of an exception.
 */
#include "core/services/json_util.h"

#include <QFile>

std::optional<OrderedJson> parseJson(const QByteArray &bytes)
{
    // The last argument turns exceptions off; a syntax error then comes back as a discarded value.
    auto value = OrderedJson::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<OrderedJson> readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseJson(file.readAll());
}

QString dumpJson(const OrderedJson &value, int indent)
{
    const std::string text = value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
    return QString::fromStdString(text);
}
