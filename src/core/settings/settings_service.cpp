/*
 * Stores the settings record as a JSON file in the given folder; reading turns any failure into
 * the defaults, while writing lets errors through.
 */
#include "core/settings/settings_service.h"

#include "core/l10n/language.h"
#include "core/services/atomic_file.h"

#include <QDir>

SettingsService::SettingsService(QString supportDir) : _supportDir(std::move(supportDir)) {}

QString SettingsService::filePath() const
{
    return QDir(_supportDir).filePath(QStringLiteral("clipboard_settings.json"));
}

AppSettings SettingsService::load() const
{
    try {
        const auto json = readJsonFile(filePath());
        if (!json || !json->is_object())
            return defaultSettings();
        return AppSettings::fromJson(*json, systemLanguageCode());
    } catch (...) {
        return defaultSettings();
    }
}

void SettingsService::save(const AppSettings &settings) const
{
    writeStringAtomic(filePath(), dumpJson(settings.toJson()));
}

AppSettings SettingsService::defaultSettings()
{
    AppSettings s;
    // Replaces the struct's own "fr", so a fresh start follows the system language.
    s.languageCode = systemLanguageCode();
    return s;
}

QString SettingsService::systemLanguageCode()
{
    // The leading :: picks the free function; without it this method would call itself endlessly.
    return ::systemLanguageCode();
}
