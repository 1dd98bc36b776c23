#pragma once

#include "core/services/json_util.h"
#include "shared/enums/app_enums.h"

#include <QString>

#include <optional>

// The user's preferences; immutable in use: every change builds a new record.
struct AppSettings {
    ThemeMode themeMode = ThemeMode::system;
    ViewMode viewMode = ViewMode::grid;
    QString languageCode = QStringLiteral("fr");
    std::optional<QString> noteSeparator;
    bool reseller = false;
    AppMode appMode = AppMode::clipboard;
    // The cleaner: keep colour profiles, give copies the original's modification time, name copies
    // at random instead of "<name>_clean".
    bool keepColorProfile = false;
    bool keepFileDates = false;
    bool randomCopyNames = false;

    AppSettings withThemeMode(ThemeMode v) const { auto c = *this; c.themeMode = v; return c; }
    AppSettings withViewMode(ViewMode v) const { auto c = *this; c.viewMode = v; return c; }
    AppSettings withLanguageCode(const QString &v) const { auto c = *this; c.languageCode = v; return c; }
    AppSettings withNoteSeparator(std::optional<QString> v) const { auto c = *this; c.noteSeparator = std::move(v); return c; }
    AppSettings withReseller(bool v) const { auto c = *this; c.reseller = v; return c; }
    AppSettings withAppMode(AppMode v) const { auto c = *this; c.appMode = v; return c; }
    AppSettings withKeepColorProfile(bool v) const { auto c = *this; c.keepColorProfile = v; return c; }
    AppSettings withKeepFileDates(bool v) const { auto c = *this; c.keepFileDates = v; return c; }
    AppSettings withRandomCopyNames(bool v) const { auto c = *this; c.randomCopyNames = v; return c; }

    // Keys in field order; "noteSeparator" only when set, the cleaner's switches only when on.
    OrderedJson toJson() const;
    // Each key read on its own; anything unexpected gives that field's default.
    static AppSettings fromJson(const OrderedJson &object, const QString &fallbackLanguage);

    bool operator==(const AppSettings &) const = default;
};
