#pragma once

#include <QString>

// The per-user application-support folder that holds the settings, workspace, tariff and
// assistant files (not created here: the atomic write creates it on first save).
QString applicationSupportDir();
