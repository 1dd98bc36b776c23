#pragma once

#include "core/settings/app_settings.h"

#include <QString>

// Reads and writes "clipboard_settings.json" in the application-support folder.
class SettingsService {
public:
    explicit SettingsService(QString supportDir);
    virtual ~SettingsService() = default;

    QString filePath() const;

    // Never fails: a missing, unreadable, damaged or foreign file gives the defaults.
    virtual AppSettings load() const;
    // Atomic; errors reach the caller.
    virtual void save(const AppSettings &settings) const;

    static AppSettings defaultSettings();
    static QString systemLanguageCode();

private:
    QString _supportDir;
};
