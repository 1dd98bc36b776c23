#pragma once

#include "core/formatting/search_fold.h"
#include "features/library/domain/library_entry.h"

#include <QList>
#include <QString>

#include <array>

// Declaration order matters: it is the order of the sort menu.
enum class SortOption { nameAsc, nameDesc, newest, oldest, sizeAsc, sizeDesc };

inline constexpr std::array<SortOption, 6> allSortOptions{
    SortOption::nameAsc, SortOption::nameDesc, SortOption::newest,
    SortOption::oldest,  SortOption::sizeAsc,  SortOption::sizeDesc};

// The AppStrings property that holds the option's menu text.
QString sortOptionTextKey(SortOption option);

// Folders first, then the option's order within each group; ties keep no defined order.
QList<LibraryEntry> sortEntries(QList<LibraryEntry> entries, SortOption option);

// What the browse screen shows in `folder` for a kind filter, from the recursive listing of
// `folder`: the direct children that are, or hold, entries of that kind, nearest first.
QList<LibraryEntry> entriesForFilter(const QList<LibraryEntry> &entries, const QString &folder, EntryKind kind);

// The query matches as one piece, in the display name or in any tag.
bool entryMatchesQuery(const LibraryEntry &entry, const QString &query);
// The same with the query folded once by the caller, for matching many entries.
bool entryMatchesFoldedQuery(const LibraryEntry &entry, const QString &foldedQuery);
