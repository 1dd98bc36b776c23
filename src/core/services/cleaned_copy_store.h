#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Where the cleaner hands its cleaned copies: the library is the only writer of the user's
// files, and the cleaner reaches it through this seam only.
class CleanedCopyStore {
public:
    virtual ~CleanedCopyStore() = default;

    // Puts the copy beside the original under a free name (cleanedCopyFileName()), or, with
    // `replace`, puts the cleaned bytes over the original through a temporary sibling.
    // Returns the stored path; `parentDir` is the library folder to refresh afterwards.
    virtual QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                              std::optional<QString> parentDir = std::nullopt,
                                              bool randomName = false) = 0;
    // Puts the copy into `folder` of the library under a free name.
    virtual QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath,
                                                bool randomName = false) = 0;
};
