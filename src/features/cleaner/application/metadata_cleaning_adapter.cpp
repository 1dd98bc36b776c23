/*
 * Translates between the engine's report types and the plain Qt types of the core interface.
 * Inspections and cleans go straight to the service and their results are converted once the await
 * returns; storing and erasing pass through the controller, whose errors reach the caller
 * unchanged. Each call first looks up the controller, which may have been destroyed since the
 * adapter was made.
 */
#include "features/cleaner/application/metadata_cleaning_adapter.h"

#include "core/errors.h"
#include "features/cleaner/application/cleaner_controller.h"

namespace {

QString qs(std::string_view text)
{
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

CleaningFinding findingOf(const blanqo::MetadataFinding &finding)
{
    CleaningFinding out{qs(blanqo::metadataCategoryName(finding.category)), qs(finding.label), finding.sensitive};
    for (const blanqo::MetadataEntry &entry : finding.entries)
        out.values.append({qs(entry.key), qs(entry.value)});
    return out;
}

QStringList labelsOf(const std::vector<blanqo::MetadataFinding> &findings)
{
    QStringList labels;
    for (const blanqo::MetadataFinding &finding : findings)
        labels.append(qs(finding.label));
    return labels;
}

std::optional<QString> optionalText(const std::optional<std::string> &text)
{
    // Absent stays absent and an empty text stays present, so a caller can still tell no error
    // from an error without words.
    return text ? std::optional(qs(*text)) : std::nullopt;
}

CleanerController &controllerOf(const QPointer<CleanerController> &cleaner)
{
    // QPointer turns null when the controller is destroyed, so a late call gets an error instead
    // of a dangling reference.
    if (!cleaner)
        throw AppError(AppError::Kind::unavailable, QStringLiteral("No cleaner"));
    return *cleaner;
}

} // namespace

MetadataCleaningAdapter::MetadataCleaningAdapter(CleanerController *cleaner) : _cleaner(cleaner) {}

QCoro::Task<CleaningInspection> MetadataCleaningAdapter::inspect(QString path)
{
    // The shared pointer stays in the coroutine frame and keeps the service alive during the
    // await, even if the controller goes away meanwhile.
    const auto service = controllerOf(_cleaner).sharedService();
    const blanqo::InspectionResult result = co_await service->inspect(std::move(path));
    CleaningInspection out{qs(blanqo::mediaFormatName(result.format)), optionalText(result.error)};
    for (const blanqo::MetadataFinding &finding : result.findings)
        out.findings.append(findingOf(finding));
    co_return out;
}

QCoro::Task<CleaningReport> MetadataCleaningAdapter::clean(QString path)
{
    const auto service = controllerOf(_cleaner).sharedService();
    const blanqo::CleanReport report = co_await service->clean(std::move(path));
    CleaningReport out{qs(blanqo::cleanStatusName(report.status)), qs(blanqo::mediaFormatName(report.format)),
                       labelsOf(report.removed()), labelsOf(report.remaining())};
    for (const blanqo::CleanCaveat caveat : report.caveats)
        out.caveats.append(qs(blanqo::cleanCaveatName(caveat)));
    out.error = optionalText(report.error);
    out.cleanedPath = optionalText(report.outputPath);
    // The path above is filled whatever the status, so it does not show that the copy may be kept.
    // Only these two statuses do; with any other, keepable is false even if a path is present.
    out.keepable = report.status == blanqo::CleanStatus::verifiedClean
                   || report.status == blanqo::CleanStatus::cleanedWithCaveats;
    co_return out;
}

QCoro::Task<QString> MetadataCleaningAdapter::storeCleaned(QString originalPath, QString cleanedPath, bool replace)
{
    // No parent folder is passed, so the controller's default, an empty optional, reaches the
    // store.
    co_return co_await controllerOf(_cleaner).storeCleaned(std::move(originalPath), std::move(cleanedPath), replace);
}

QCoro::Task<QString> MetadataCleaningAdapter::storeCleanedIn(QString folder, QString originalPath,
                                                             QString cleanedPath)
{
    co_return co_await controllerOf(_cleaner).storeCleanedIn(std::move(folder), std::move(originalPath),
                                                            std::move(cleanedPath));
}

QCoro::Task<void> MetadataCleaningAdapter::eraseCopy(QString cleanedPath)
{
    co_await controllerOf(_cleaner).eraseCopy(std::move(cleanedPath));
}
