#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// One kind of metadata found in a file, names as the cleaner writes them in code ("gps").
struct CleaningFinding {
    QString category;
    QString label;
    bool sensitive = true;
    // Key and value of each entry, in order.
    QList<QPair<QString, QString>> values{};
};

struct CleaningInspection {
    QString format;
    std::optional<QString> error{};
    QList<CleaningFinding> findings{};
};

struct CleaningReport {
    QString status;
    QString format;
    // Labels of the findings removed, and of those still there after cleaning.
    QStringList removed{};
    QStringList remaining{};
    QStringList caveats{};
    std::optional<QString> error{};
    // The cleaned copy in the cleaner's temporary folder.
    std::optional<QString> cleanedPath{};
    // The copy was verified (with or without caveats) and may be kept.
    bool keepable = false;
};

// The metadata cleaner for other features (the assistant's tools): inspection and cleaning on
// workers, and the library's store for the copies worth keeping. The cleaner implements it.
class MetadataCleaning {
public:
    virtual ~MetadataCleaning() = default;

    virtual QCoro::Task<CleaningInspection> inspect(QString path) = 0;
    virtual QCoro::Task<CleaningReport> clean(QString path) = 0;
    // The stored path: beside the original (or over it with `replace`), or in a library folder.
    virtual QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace) = 0;
    virtual QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath) = 0;
    // Deletes a cleaned copy; one already gone is not an error.
    virtual QCoro::Task<void> eraseCopy(QString cleanedPath) = 0;
};
