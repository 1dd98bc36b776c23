/*
 * Converts trash entries to and from their JSON form, and deletion times to and from text. toJson
 * and fromJson use the same member names and pass the time through formatDeletedAt and
 * parseDeletedAt. Unusable text members reject an entry, while a bad flag or time falls back to a
 * default.
 */
#include "features/library/domain/trash_entry.h"

#include <QRegularExpression>

// An omitted argument keeps the current value; an empty string is a value and replaces it.
TrashEntry TrashEntry::copyWith(std::optional<QString> name, std::optional<QString> originalPath) const
{
    TrashEntry copy = *this;
    if (name)
        copy.name = std::move(*name);
    if (originalPath)
        copy.originalPath = std::move(*originalPath);
    return copy;
}

OrderedJson TrashEntry::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = toJsonString(id);
    json["name"] = toJsonString(name);
    json["originalPath"] = toJsonString(originalPath);
    json["trashedPath"] = toJsonString(trashedPath);
    json["isDir"] = isDir;
    json["deletedAt"] = toJsonString(formatDeletedAt(deletedAt));
    return json;
}

std::optional<TrashEntry> TrashEntry::fromJson(const OrderedJson &object, const QDateTime &now)
{
    const auto text = [&](const char *key) -> std::optional<QString> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            return std::nullopt;
        return fromJsonString(*it);
    };
    const auto id = text("id");
    const auto name = text("name");
    const auto originalPath = text("originalPath");
    const auto trashedPath = text("trashedPath");
    // Only presence and type are checked, so empty strings are accepted.
    if (!id || !name || !originalPath || !trashedPath)
        return std::nullopt;
    TrashEntry entry{*id, *name, *originalPath, *trashedPath};
    const auto isDir = object.find("isDir");
    // Anything but a JSON true, including a missing member, reads as a file.
    entry.isDir = isDir != object.end() && isDir->is_boolean() && isDir->get<bool>();
    const auto deletedAt = text("deletedAt");
    entry.deletedAt = deletedAt ? parseDeletedAt(*deletedAt).value_or(now) : now;
    return entry;
}

QString formatDeletedAt(const QDateTime &time)
{
    // The text carries no zone, so the time is made local first. An invalid time gives empty text,
    // which fromJson later replaces with `now`.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseDeletedAt(const QString &text)
{
    // Qt's ISO reader takes at most milliseconds, so longer fractions are cut to three digits.
    static const QRegularExpression longFraction(QStringLiteral(R"((\.\d{3})\d+)"));
    QString normalized = text.trimmed();
    // Digits are dropped, not rounded: ".123987" becomes ".123", and ".12" is left alone.
    normalized.replace(longFraction, QStringLiteral("\\1"));
    QDateTime time = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // Text ending in "Z" or an offset is converted to local time; text without a zone is already
    // read as local.
    return time.toLocalTime();
}
