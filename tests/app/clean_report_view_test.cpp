/*
 * Checks how a cleaning report or a list of inspection findings becomes the texts, counts and rows
 * shown to the user. Small builders make findings and reports, `CleanReportForm` turns them into
 * maps or lists, and a fresh `CleanReportView` per case receives them with the interface strings.
 * The same view serves two states: `setFindings` for a file that was only inspected and
 * `setReport` for one that was cleaned. Other tests cover the way back from map to report, the row
 * filter, the AI declaration and metadata kept on purpose.
 */
#include "core/l10n/app_strings.h"
#include "features/cleaner/presentation/clean_report_view.h"

#include <QJSEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using blanqo::CleanCaveat;
using blanqo::CleanReport;
using blanqo::CleanStatus;
using blanqo::MetadataCategory;
using blanqo::MetadataFinding;

namespace {

// Sensitive, with two entries. One finding gives one row per entry, so this one adds two rows but
// a single category to the removed count.
MetadataFinding gps()
{
    return {MetadataCategory::gps, "GPS IFD", 120, true,
            {{"GPSLatitude", "48.85"}, {"GPSLongitude", "2.35"}}};
}
// Sensitive, with one entry, so it adds one row and one category.
MetadataFinding device()
{
    return {MetadataCategory::device, "Make", 6, true, {{"Make", "Canon"}}};
}
// No entries: the row is the category's label and the finding's label with its size.
MetadataFinding profile()
{
    // Not sensitive, so it is listed in the total but left out of the removed rows and the count.
    // The size is shown in units of 1024: 3072 / 1024 gives "3.0 KB".
    return {MetadataCategory::colorProfile, "ICC", 3072, false, {}};
}
// Sensitive, without entries and with size zero. Its row then shows the label alone, "XMP
// (signature)", with no size after it.
MetadataFinding xmpSignature()
{
    return {MetadataCategory::xmp, "XMP (signature)", 0, true, {}};
}

// Builds a report with defaults that suit a successful clean: no residual, no caveats, no error
// and a cleaned copy. Cases for failed or unsupported files pass false for `copy`.
CleanReport report(CleanStatus status, std::vector<MetadataFinding> findings,
                   std::vector<MetadataFinding> residual = {}, std::vector<CleanCaveat> caveats = {},
                   std::optional<std::string> error = std::nullopt, bool copy = true)
{
    CleanReport r;
    r.status = status;
    r.format = blanqo::MediaFormat::jpeg;
    // Without a copy the path stays unset instead of becoming an empty string; the view's
    // `hasCleanedCopy` and the map form both depend on that difference. No file is created at this
    // path.
    if (copy)
        r.outputPath = "/tmp/IMG_clean_1765000000000000.jpg";
    r.findings = std::move(findings);
    r.residual = std::move(residual);
    // Added in the order given, which the case on caveat order relies on.
    for (CleanCaveat c : caveats)
        r.caveats.add(c);
    r.error = std::move(error);
    return r;
}

// Lets the expected rows be written as plain UTF-16 literals. Their order is kept, and it matters
// because the tests compare whole vectors.
std::vector<MetaRow> rows(std::initializer_list<std::pair<const char16_t *, const char16_t *>> list)
{
    std::vector<MetaRow> out;
    for (const auto &[key, value] : list)
        out.push_back({QString::fromUtf16(key), QString::fromUtf16(value)});
    return out;
}

// The rows of `gps()` followed by `device()`, in the order of the findings and of the entries
// inside each finding.
const std::vector<MetaRow> kGpsDeviceRows = rows(
    {{u"GPSLatitude", u"48.85"}, {u"GPSLongitude", u"2.35"}, {u"Make", u"Canon"}});
const MetaRow kProfileRow{u"Colour profile"_s, u"ICC · 3.0 KB"_s};

// One report with all that the view should say about it. `total` comes from all the findings,
// `removed` from the sensitive ones, and `remaining` from the sensitive part of the residual.
struct Case {
    const char *name;
    CleanReport report;
    QString language;
    QString status, title, detail, removedLine;
    // Counts distinct sensitive categories, not findings or rows: GPS twice plus a device gives 2,
    // although three findings were passed.
    int removedCount;
    bool cleanedCopy;
    std::vector<MetaRow> total, removed, remaining;
    QStringList caveats;
};

} // namespace

// Used by gtest to print rows when a comparison fails. It stands outside the anonymous namespace,
// beside `MetaRow`, because gtest finds it through the namespace of its argument.
void PrintTo(const MetaRow &row, std::ostream *os)
{
    *os << row.key.toStdString() << " = " << row.value.toStdString();
}

TEST(CleanReportView, TextsCountsAndRowsFollowTheReport)
{
    const QString verified = u"An independent re-scan of the cleaned file finds no more sensitive metadata."_s;
    const QString failed = u"The file may be corrupt. It was not modified."_s;
    const QString unsupported =
        u"This file cannot be cleaned without risking damage (unknown format, RAW or encrypted). "
        u"It was not modified. Export it as JPEG, PNG, MP4 or an unencrypted PDF."_s;
    // The first case passes the profile last, so its row follows the other three. The total is
    // then four rows while the removed list keeps three.
    std::vector<MetaRow> withProfile = kGpsDeviceRows;
    withProfile.push_back(kProfileRow);

    // An error text is added in brackets to the detail for unsupported and failed reports, but not
    // for a run that produced a copy. The last case shows that labels are translated while tag
    // names such as "Make" and the size text stay as they are.
    const std::vector<Case> cases = {
        {"verified, two categories among sensitive findings, one not sensitive",
         report(CleanStatus::verifiedClean, {gps(), device(), profile()}), u"en"_s,
         u"verifiedClean"_s, u"Cleaning verified"_s, verified,
         u"2 kind(s) of metadata removed"_s, 2, true, withProfile, kGpsDeviceRows, {}, {}},
        {"same category twice counts once; repeated rows are left out",
         report(CleanStatus::verifiedClean, {gps(), gps(), device()}), u"en"_s,
         u"verifiedClean"_s, u"Cleaning verified"_s, verified,
         u"2 kind(s) of metadata removed"_s, 2, true, kGpsDeviceRows, kGpsDeviceRows, {}, {}},
        {"only non-sensitive findings: nothing found line",
         report(CleanStatus::verifiedClean, {profile()}), u"en"_s, u"verifiedClean"_s,
         u"Cleaning verified"_s, verified, u"No metadata detected in the original file."_s, 0,
         true, {kProfileRow}, {}, {}, {}},
        {"caveats in the order raised",
         report(CleanStatus::cleanedWithCaveats, {device()}, {},
                {CleanCaveat::orientationFlagKept, CleanCaveat::attachmentsKept}),
         u"en"_s, u"cleanedWithCaveats"_s, u"Cleaned, with caveats"_s,
         u"No sensitive metadata detected after cleaning, but some limits apply (see below)."_s,
         u"1 kind(s) of metadata removed"_s, 1, true, rows({{u"Make", u"Canon"}}),
         rows({{u"Make", u"Canon"}}), {},
         {u"The rotation could not be applied to this photo’s pixels: a minimal orientation "
          u"flag, with no personal data, is kept so it does not show up sideways."_s,
          u"Attachments (fonts, cover art) are kept because subtitles may depend on them."_s}},
        {"residual: only the sensitive residual findings are still present",
         report(CleanStatus::residualFound, {gps()}, {xmpSignature(), profile()}), u"en"_s,
         u"residualFound"_s, u"Partial cleaning: some metadata may remain"_s,
         u"Do not use this file for anything sensitive. Convert it to JPEG/PNG and clean it again."_s,
         u"1 kind(s) of metadata removed"_s, 1, true,
         rows({{u"GPSLatitude", u"48.85"}, {u"GPSLongitude", u"2.35"}}),
         rows({{u"GPSLatitude", u"48.85"}, {u"GPSLongitude", u"2.35"}}),
         rows({{u"XMP", u"XMP (signature)"}}), {}},
        {"unsupported with an error text: the text follows the detail, no count line",
         report(CleanStatus::unsupported, {}, {}, {}, "Encrypted PDF", false), u"en"_s,
         u"unsupported"_s, u"Unsupported format"_s, unsupported + u" (Encrypted PDF)"_s, u""_s, 0,
         false, {}, {}, {}, {}},
        {"unsupported without an error text",
         report(CleanStatus::unsupported, {}, {}, {}, std::nullopt, false), u"en"_s,
         u"unsupported"_s, u"Unsupported format"_s, unsupported, u""_s, 0, false, {}, {}, {}, {}},
        {"failed with an error text",
         report(CleanStatus::failed, {}, {}, {}, "Truncated JPEG", false), u"en"_s, u"failed"_s,
         u"Cleaning failed"_s, failed + u" (Truncated JPEG)"_s, u""_s, 0, false, {}, {}, {}, {}},
        {"an error text of a cleaned run is not appended",
         report(CleanStatus::residualFound, {}, {}, {}, "note", true), u"en"_s,
         u"residualFound"_s, u"Partial cleaning: some metadata may remain"_s,
         u"Do not use this file for anything sensitive. Convert it to JPEG/PNG and clean it again."_s,
         u"No metadata detected in the original file."_s, 0, true, {}, {}, {}, {}},
        {"interface language: French",
         report(CleanStatus::verifiedClean, {profile(), device()}), u"fr"_s, u"verifiedClean"_s,
         u"Nettoyage vérifié"_s,
         u"Une nouvelle analyse indépendante du fichier nettoyé ne trouve plus aucune métadonnée "
         u"sensible."_s,
         u"1 type(s) de métadonnées supprimé(s)"_s, 1, true,
         {{u"Profil de couleur"_s, u"ICC · 3.0 KB"_s}, {u"Make"_s, u"Canon"_s}},
         rows({{u"Make", u"Canon"}}), {}, {}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the language is chosen in the constructor.
        AppStrings strings(c.language);
        CleanReportView view;
        view.setStrings(&strings);
        // The report goes in as a map, so this test passes through `CleanReportForm` as well as
        // the view.
        view.setReport(CleanReportForm::fromReport(c.report));
        EXPECT_TRUE(view.hasReport());
        EXPECT_EQ(view.status(), c.status);
        EXPECT_EQ(view.title(), c.title);
        EXPECT_EQ(view.detail(), c.detail);
        // The raw error stays available on its own even when the detail does not include it, as in
        // the "note" case; an absent error reads as an empty string.
        EXPECT_EQ(view.errorText(), QString::fromStdString(c.report.error.value_or("")));
        EXPECT_EQ(view.hasCleanedCopy(), c.cleanedCopy);
        EXPECT_EQ(view.removedCount(), c.removedCount);
        EXPECT_EQ(view.removedLine(), c.removedLine);
        EXPECT_EQ(view.totalRowList(), c.total);
        EXPECT_EQ(view.removedRowList(), c.removed);
        EXPECT_EQ(view.remainingRowList(), c.remaining);
        EXPECT_EQ(view.caveatTexts(), c.caveats);
        // Only the length is compared here, since the contents were already checked through
        // `totalRowList`.
        EXPECT_EQ(view.totalRows().size(), qsizetype(c.total.size()));
    }
}

// The map form carries every field of the report, absent values included, and back.
TEST(CleanReportView, ReportSurvivesTheMapForm)
{
    // Together these cover a report with a copy and no error, one with an error and no copy, and
    // one with neither, so each optional field is tried both present and absent.
    const std::vector<CleanReport> reports = {
        report(CleanStatus::cleanedWithCaveats, {gps(), profile()}, {xmpSignature()},
               {CleanCaveat::subtitlesKept, CleanCaveat::unsupportedCodecStream}),
        report(CleanStatus::failed, {}, {}, {}, "Not a JPEG", false),
        report(CleanStatus::unsupported, {}, {}, {}, std::nullopt, false),
    };
    for (const CleanReport &r : reports) {
        SCOPED_TRACE(r.toJson());
        const QVariantMap form = CleanReportForm::fromReport(r);
        // An absent value must leave its key out of the map. A key holding an empty string would
        // come back as a value that is present.
        EXPECT_EQ(form.contains(u"outputPath"_s), r.outputPath.has_value());
        EXPECT_EQ(form.contains(u"error"_s), r.error.has_value());
        // Comparing the JSON text checks all the fields it writes in one step, lists and their
        // order included.
        EXPECT_EQ(CleanReportForm::toReport(form).toJson(), r.toJson());
    }
}

TEST(CleanReportView, InspectionStates)
{
    AppStrings strings(u"en"_s);
    // `known` tells whether an answer has arrived at all, which is separate from whether that
    // answer contains anything.
    struct InspectionCase {
        const char *name;
        QVariant findings;
        bool known, sensitive;
        qsizetype rows;
    };
    // An invalid value and a null both mean "no answer yet", while an empty list is an answer that
    // found nothing. In the last case the profile gives one row and the GPS finding two, so three
    // in total.
    const std::vector<InspectionCase> cases = {
        {"not answered yet", QVariant(), false, false, 0},
        {"null while inspecting", QVariant::fromValue(nullptr), false, false, 0},
        {"nothing found", QVariantList(), true, false, 0},
        {"only non-sensitive findings", CleanReportForm::fromFindings({profile()}), true, false, 1},
        {"sensitive findings", CleanReportForm::fromFindings({profile(), gps()}), true, true, 3},
    };
    for (const InspectionCase &c : cases) {
        SCOPED_TRACE(c.name);
        CleanReportView view;
        view.setStrings(&strings);
        view.setFindings(c.findings);
        EXPECT_EQ(view.findingsKnown(), c.known);
        EXPECT_EQ(view.inspectionSensitive(), c.sensitive);
        EXPECT_EQ(view.inspectionRows().size(), c.rows);
        // Findings alone must not make the view look as if a clean had taken place.
        EXPECT_FALSE(view.hasReport());
    }

    // A script array arrives wrapped in a script value.
    QJSEngine engine;
    // Declared after the engine and so destroyed before it, which releases anything the view holds
    // from the script while the engine still exists.
    CleanReportView view;
    view.setStrings(&strings);
    // Attached after the strings are set, so the single signal counted below belongs to
    // `setFindings`.
    QSignalSpy changed(&view, &CleanReportView::changed);
    view.setFindings(QVariant::fromValue(
        engine.toScriptValue(CleanReportForm::fromFindings({device()}))));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(view.inspectionSensitive());
    // The wrapped array must give the same row as a plain list would.
    EXPECT_EQ(view.inspectionRowList(), rows({{u"Make", u"Canon"}}));
}

TEST(CleanReportView, FilterMatchesKeyOrValueTrimmedIgnoringCase)
{
    const AppStrings strings(u"en"_s);
    // Four rows in this order: two GPS entries, the device's make and the colour profile. The
    // filter works on this finished list, so it matches the texts the user reads.
    const QVariantList all = metaRowsForm(metaRows({gps(), device(), profile()}, strings));
    // "gps" matches two keys, while "CANON", "icc" and "2.35" match values. Text made of spaces is
    // trimmed to nothing and keeps all the rows, just like an empty filter.
    const struct {
        QString text;
        QStringList keys;
    } cases[] = {
        {u""_s, {u"GPSLatitude"_s, u"GPSLongitude"_s, u"Make"_s, u"Colour profile"_s}},
        {u"   "_s, {u"GPSLatitude"_s, u"GPSLongitude"_s, u"Make"_s, u"Colour profile"_s}},
        {u"  gps "_s, {u"GPSLatitude"_s, u"GPSLongitude"_s}},
        {u"CANON"_s, {u"Make"_s}},
        {u"icc"_s, {u"Colour profile"_s}},
        {u"2.35"_s, {u"GPSLongitude"_s}},
        {u"nikon"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Collecting the keys in sequence checks the order of the result as well as its contents.
        QStringList keys;
        for (const QVariant &row : CleanReportView::filterRows(all, c.text))
            keys.append(row.toMap().value(u"key"_s).toString());
        EXPECT_EQ(keys, c.keys);
    }
}

// A file that declares itself AI-generated says so, whether inspected or cleaned; a profile kept on
// request is listed as kept, not as remaining.
TEST(CleanReportView, AiDeclarationAndKeptProfile)
{
    AppStrings strings(u"en"_s);
    // The source type names trained media, so a finding of this kind must be recognised as a
    // declaration.
    const MetadataFinding ai{MetadataCategory::provenance, "XMP provenance", 0, true,
                             {{"DigitalSourceType", "trainedAlgorithmicMedia"}, {"CreatorTool", "Midjourney v6"}}};
    // Same category and label as the finding above, but with a camera as source. The presence of
    // provenance data is therefore not enough; the entries have to be read.
    const MetadataFinding camera{MetadataCategory::provenance, "XMP provenance", 0, true,
                                 {{"DigitalSourceType", "digitalCapture"}}};
    // The first case puts the GPS finding ahead of the declaration, so looking at the first
    // finding alone would miss it.
    const struct {
        const char *name;
        std::vector<MetadataFinding> findings;
        bool ai;
    } cases[] = {{"AI source type", {gps(), ai}, true}, {"camera source type", {camera}, false}, {"no provenance", {gps()}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs through two separate views, one fed by inspection and one by a report,
        // because the declaration has to be found in both states.
        CleanReportView inspected;
        inspected.setStrings(&strings);
        inspected.setFindings(CleanReportForm::fromFindings(c.findings));
        EXPECT_EQ(inspected.declaresAiGenerated(), c.ai);
        CleanReportView cleaned;
        cleaned.setStrings(&strings);
        // The declaration is read from what the original contained, so it is still reported after
        // a verified clean with an empty residual.
        cleaned.setReport(CleanReportForm::fromReport(report(CleanStatus::verifiedClean, c.findings)));
        EXPECT_EQ(cleaned.declaresAiGenerated(), c.ai);
    }

    CleanReportView view;
    view.setStrings(&strings);
    // The profile is in both lists, so it was found and is still there, while the GPS finding is
    // gone from the residual. Since the profile is not sensitive it counts as kept, and
    // `remainingRows` stays empty.
    view.setReport(CleanReportForm::fromReport(report(CleanStatus::verifiedClean, {profile(), gps()}, {profile()})));
    EXPECT_EQ(view.keptRows().size(), 1);
    EXPECT_TRUE(view.remainingRows().isEmpty());
}
