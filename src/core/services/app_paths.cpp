/*
 * Asks Qt for the writable data folder, which depends on the application's name.
 */
#include "core/services/app_paths.h"

#include <QStandardPaths>

QString applicationSupportDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
