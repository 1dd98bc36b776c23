#pragma once

#include <QString>

class AppStrings;

// Inside a catch block: logs the failure being handled, with its message, and gives the string
// table's text for its kind (the English generic text when no table is at hand).
QString handledErrorText(const AppStrings *strings, const char *context);
