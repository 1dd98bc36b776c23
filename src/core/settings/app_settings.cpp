/*
 * Converts the settings to and from a JSON object. Reading checks each value's type and falls back
 * one key at a time, so a damaged entry does not cost the others. Keys left out when writing are
 * those whose absence reads back as the same value.
 */
#include "core/settings/app_settings.h"

#include "core/formatting/note_separator.h"
#include "core/l10n/language.h"

namespace {

template <typename E, size_t N>
E readEnum(const OrderedJson &object, const char *key, const std::array<std::string_view, N> &names, E fallback)
{
    // A missing key, a value that is not a string and an unknown name all end in `fallback`.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return fallback;
    return enumByName<E>(names, it->get_ref<const std::string &>()).value_or(fallback);
}

} // namespace

OrderedJson AppSettings::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["themeMode"] = enumName(themeMode).toStdString();
    json["viewMode"] = enumName(viewMode).toStdString();
    json["languageCode"] = languageCode.toStdString();
    if (noteSeparator)
        json["noteSeparator"] = noteSeparator->toStdString();
    json["reseller"] = reseller;
    json["appMode"] = enumName(appMode).toStdString();
    // Written only when on: a missing key reads back as false in fromJson.
    for (const auto &[key, on] : {std::pair{"keepColorProfile", keepColorProfile}, std::pair{"keepFileDates", keepFileDates},
                                  std::pair{"randomCopyNames", randomCopyNames}}) {
        if (on)
            json[key] = true;
    }
    return json;
}

AppSettings AppSettings::fromJson(const OrderedJson &object, const QString &fallbackLanguage)
{
    AppSettings s;
    s.themeMode = readEnum(object, "themeMode", enum_names::themeMode, ThemeMode::system);
    s.viewMode = readEnum(object, "viewMode", enum_names::viewMode, ViewMode::grid);
    s.appMode = readEnum(object, "appMode", enum_names::appMode, AppMode::clipboard);

    const auto lang = object.find("languageCode");
    // A stored string is resolved against the supported languages; anything else takes
    // `fallbackLanguage` unchanged.
    s.languageCode = (lang != object.end() && lang->is_string())
        ? resolveSupportedLanguageCode(fromJsonString(*lang), fallbackLanguage)
        : fallbackLanguage;

    const auto sep = object.find("noteSeparator");
    if (sep != object.end() && sep->is_string())
        s.noteSeparator = NoteSeparator::fromStored(fromJsonString(*sep));

    // The type is tested before get<bool>(), which throws on other types; a stored 1 or "true"
    // therefore counts as off.
    const auto flag = [&object](const char *key) {
        const auto it = object.find(key);
        return it != object.end() && it->is_boolean() && it->get<bool>();
    };
    s.reseller = flag("reseller");
    s.keepColorProfile = flag("keepColorProfile");
    s.keepFileDates = flag("keepFileDates");
    s.randomCopyNames = flag("randomCopyNames");
    return s;
}
