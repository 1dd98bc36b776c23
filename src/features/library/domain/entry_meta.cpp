/*
 * Makes changed copies of an entry's metadata and converts it to and from JSON, where fromJson()
 * reads back the members that toJson() writes.
 */
#include "features/library/domain/entry_meta.h"

#include "core/formatting/note_separator.h"

EntryMeta EntryMeta::copyWith(std::optional<bool> favorite, std::optional<QStringList> tags,
                              std::optional<QString> noteSeparator, bool clearNoteSeparator) const
{
    EntryMeta copy = *this;
    if (favorite)
        copy.favorite = *favorite;
    if (tags)
        copy.tags = std::move(*tags);
    // The flag wins over a given separator; without it an empty optional means "leave as it is",
    // as for the other fields.
    if (clearNoteSeparator)
        copy.noteSeparator.reset();
    else if (noteSeparator)
        copy.noteSeparator = std::move(noteSeparator);
    return copy;
}

OrderedJson EntryMeta::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["favorite"] = favorite;
    json["tags"] = OrderedJson::array();
    for (const QString &tag : tags)
        json["tags"].push_back(toJsonString(tag));
    if (noteSeparator)
        json["noteSeparator"] = toJsonString(*noteSeparator);
    return json;
}

std::optional<EntryMeta> EntryMeta::fromJson(const OrderedJson &object)
{
    EntryMeta meta;
    // The type is tested first because get<bool>() throws on other types; a favorite that is not a
    // boolean counts as false.
    if (const auto it = object.find("favorite"); it != object.end())
        meta.favorite = it->is_boolean() && it->get<bool>();
    if (const auto it = object.find("tags"); it != object.end()) {
        if (!it->is_array())
            return std::nullopt;
        // Tags that are not strings are dropped one by one, and the rest keep their order.
        for (const auto &tag : *it)
            if (tag.is_string())
                meta.tags.append(fromJsonString(tag));
    }
    if (const auto it = object.find("noteSeparator"); it != object.end() && it->is_string()) {
        meta.noteSeparator = NoteSeparator::fromStored(fromJsonString(*it));
    }
    return meta;
}
