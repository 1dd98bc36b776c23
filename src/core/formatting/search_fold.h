#pragma once

#include <QString>

// Lower case with the French accents removed; every other character is kept. Shared by the
// library's search and the assistant's tools, so both match the same way.
QString foldForSearch(const QString &text);
