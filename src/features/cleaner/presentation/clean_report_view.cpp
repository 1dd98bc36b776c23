/*
 * Converts clean reports to and from the map form that QML handles, and prepares that form for
 * display. CleanReportForm writes enums by name and reads them back by searching the names.
 * CleanReportView keeps the raw forms it is given, and _rebuild() derives the typed report, the
 * inspection and the row lists from them after a change. The text getters then read the typed
 * report and the strings, and give empty results while either is missing.
 */
#include "features/cleaner/presentation/clean_report_view.h"

#include "core/l10n/app_strings.h"
#include "features/cleaner/data/binary.h"

#include <QJSValue>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toStd(const QVariant &value)
{
    return value.toString().toStdString();
}

// The member whose name is `name`, or `fallback`; `count` members named by `nameOf`.
template<typename Enum, typename NameOf>
Enum enumFromName(const QString &name, int count, NameOf nameOf, Enum fallback)
{
    // Needs enumerators that run from 0 without gaps. The first match wins, so two members with
    // the same name could not be told apart.
    for (int i = 0; i < count; ++i) {
        if (fromStd(nameOf(Enum(i))) == name)
            return Enum(i);
    }
    return fallback;
}

// Each count is taken from the last enumerator: `failed` has index 4, so there are 5 statuses. A
// member added after the one named here would not be found by name until the line is changed.
constexpr int kStatusCount = int(blanqo::CleanStatus::failed) + 1;
constexpr int kFormatCount = int(blanqo::MediaFormat::unknown) + 1;
constexpr int kCaveatCount = int(blanqo::CleanCaveat::subtitlesKept) + 1;

// The same filter as CleanReport::removed(), for an inspection, which is a bare list without a
// report around it.
std::vector<MetaRow> sensitiveRows(const std::vector<blanqo::MetadataFinding> &findings,
                                   const AppStrings &strings)
{
    std::vector<blanqo::MetadataFinding> sensitive;
    for (const blanqo::MetadataFinding &f : findings) {
        if (f.sensitive)
            sensitive.push_back(f);
    }
    return metaRows(sensitive, strings);
}

} // namespace

namespace CleanReportForm {

// The keys written here are the ones toFindings() reads; change both together.
QVariantList fromFindings(const std::vector<blanqo::MetadataFinding> &findings)
{
    QVariantList list;
    for (const blanqo::MetadataFinding &f : findings) {
        QVariantList entries;
        for (const blanqo::MetadataEntry &e : f.entries)
            entries.append(QVariantMap{{u"key"_s, fromStd(e.key)}, {u"value"_s, fromStd(e.value)}});
        list.append(QVariantMap{{u"category"_s, fromStd(blanqo::metadataCategoryName(f.category))},
                                {u"label"_s, fromStd(f.label)},
                                {u"byteCount"_s, qint64(f.byteCount)},
                                {u"sensitive"_s, f.sensitive},
                                {u"entries"_s, entries}});
    }
    return list;
}

// The map is never empty, since five keys are set in any case; CleanReportView can therefore take
// an empty map as "no report".
QVariantMap fromReport(const blanqo::CleanReport &report)
{
    QStringList caveats;
    for (blanqo::CleanCaveat c : report.caveats)
        caveats.append(fromStd(blanqo::cleanCaveatName(c)));
    QVariantMap map{{u"status"_s, fromStd(blanqo::cleanStatusName(report.status))},
                    {u"format"_s, fromStd(blanqo::mediaFormatName(report.format))},
                    {u"findings"_s, fromFindings(report.findings)},
                    {u"residual"_s, fromFindings(report.residual)},
                    {u"caveats"_s, caveats}};
    // Absent values stay absent keys, so QML sees undefined.
    if (report.outputPath)
        map.insert(u"outputPath"_s, fromStd(*report.outputPath));
    if (report.error)
        map.insert(u"error"_s, fromStd(*report.error));
    return map;
}

// Missing values fall back to defaults instead of failing. An item that is not a map is kept as
// well: it becomes a sensitive container finding with an empty label and 0 bytes.
std::vector<blanqo::MetadataFinding> toFindings(const QVariantList &form)
{
    std::vector<blanqo::MetadataFinding> findings;
    for (const QVariant &item : form) {
        const QVariantMap map = item.toMap();
        blanqo::MetadataFinding f;
        f.category = enumFromName(map.value(u"category"_s).toString(), blanqo::kMetadataCategoryCount,
                                  blanqo::metadataCategoryName, blanqo::MetadataCategory::container);
        f.label = toStd(map.value(u"label"_s));
        f.byteCount = map.value(u"byteCount"_s).toLongLong();
        // A missing flag counts as sensitive, so an incomplete finding is shown rather than passed
        // over.
        f.sensitive = map.value(u"sensitive"_s, true).toBool();
        for (const QVariant &entry : map.value(u"entries"_s).toList()) {
            const QVariantMap e = entry.toMap();
            f.entries.push_back({toStd(e.value(u"key"_s)), toStd(e.value(u"value"_s))});
        }
        findings.push_back(std::move(f));
    }
    return findings;
}

blanqo::CleanReport toReport(const QVariantMap &form)
{
    blanqo::CleanReport report;
    // An unknown or missing status reads as failed, never as a success.
    report.status = enumFromName(form.value(u"status"_s).toString(), kStatusCount,
                                 blanqo::cleanStatusName, blanqo::CleanStatus::failed);
    report.format = enumFromName(form.value(u"format"_s).toString(), kFormatCount,
                                 blanqo::mediaFormatName, blanqo::MediaFormat::unknown);
    const QVariant output = form.value(u"outputPath"_s);
    // A QML undefined or null must not turn into an empty path, which would count as an existing
    // copy.
    if (output.isValid() && !output.isNull())
        report.outputPath = toStd(output);
    report.findings = toFindings(form.value(u"findings"_s).toList());
    report.residual = toFindings(form.value(u"residual"_s).toList());
    for (const QString &name : form.value(u"caveats"_s).toStringList()) {
        // No caveat could serve as a neutral fallback, so -1 stands for "not found" and the name
        // is dropped. The enum's underlying type is int, which makes the cast valid.
        const auto caveat = enumFromName(name, kCaveatCount, blanqo::cleanCaveatName,
                                         blanqo::CleanCaveat(-1));
        if (int(caveat) >= 0)
            report.caveats.add(caveat);
    }
    const QVariant error = form.value(u"error"_s);
    if (error.isValid() && !error.isNull())
        report.error = toStd(error);
    return report;
}

} // namespace CleanReportForm

// Flattens findings into key and value rows in the order found. A finding with entries gives one
// row for each, and its own label and size are not shown; one without entries gives a single row
// headed by its category.
std::vector<MetaRow> metaRows(const std::vector<blanqo::MetadataFinding> &findings,
                              const AppStrings &strings)
{
    std::vector<MetaRow> rows;
    std::set<std::pair<QString, QString>> seen;
    const auto add = [&](QString key, QString value) {
        // Only an identical pair is dropped: Software 1.0 found in two blocks gives one row,
        // Software 1.0 and 2.0 give two. The set takes copies, so the strings can still be moved
        // into the row.
        if (seen.emplace(key, value).second)
            rows.push_back({std::move(key), std::move(value)});
    };
    for (const blanqo::MetadataFinding &f : findings) {
        if (f.entries.empty()) {
            QString value = fromStd(f.label);
            // A size of 0 adds nothing, leaving the label alone.
            if (f.byteCount >= 1)
                value += u" · "_s + fromStd(blanqo::sizeLabel(f.byteCount));
            add(strings.metadataCategory(fromStd(blanqo::metadataCategoryName(f.category))), value);
            continue;
        }
        for (const blanqo::MetadataEntry &e : f.entries)
            add(fromStd(e.key), fromStd(e.value));
    }
    return rows;
}

QVariantList metaRowsForm(const std::vector<MetaRow> &rows)
{
    QVariantList list;
    list.reserve(qsizetype(rows.size()));
    for (const MetaRow &row : rows)
        list.append(QVariantMap{{u"key"_s, row.key}, {u"value"_s, row.value}});
    return list;
}

CleanReportView::CleanReportView(QObject *parent)
    : QObject(parent)
{
}

void CleanReportView::setStrings(AppStrings *strings)
{
    if (_strings == strings)
        return;
    _strings = strings;
    emit stringsChanged();
    _rebuild();
}

void CleanReportView::setReport(const QVariantMap &report)
{
    // An equal map stops here, so setting the same report again neither rebuilds the rows nor
    // emits a signal.
    if (_reportForm == report)
        return;
    _reportForm = report;
    emit reportChanged();
    _rebuild();
}

void CleanReportView::setFindings(const QVariant &value)
{
    // A script array arrives wrapped; the list inside is what is kept.
    const QVariant findings = value.metaType() == QMetaType::fromType<QJSValue>()
                                  ? value.value<QJSValue>().toVariant()
                                  : value;
    // Validity is compared as well, because unset and empty differ: an unset value means no
    // inspection, an empty list an inspection that found nothing.
    if (_findingsForm == findings && _findingsForm.isValid() == findings.isValid())
        return;
    _findingsForm = findings;
    emit findingsChanged();
    _rebuild();
}

void CleanReportView::_rebuild()
{
    // Everything derived is cleared first, so no rows of an earlier report survive when the new
    // form is empty or the strings are gone.
    _report.reset();
    _inspection.reset();
    _totalRows.clear();
    _removedRows.clear();
    _remainingRows.clear();
    _keptRows.clear();
    _inspectionRows.clear();
    _inspectionSensitiveRows.clear();
    if (!_reportForm.isEmpty())
        _report = CleanReportForm::toReport(_reportForm);
    if (_findingsForm.isValid() && !_findingsForm.isNull())
        _inspection = CleanReportForm::toFindings(_findingsForm.toList());
    // Rows need the strings for category labels. Without them the typed report is still there, so
    // status() and removedCount() work, while the rows wait for setStrings().
    if (_strings) {
        if (_report) {
            _totalRows = metaRows(_report->findings, *_strings);
            _removedRows = metaRows(_report->removed(), *_strings);
            _remainingRows = metaRows(_report->remaining(), *_strings);
            _keptRows = metaRows(_report->kept(), *_strings);
        }
        if (_inspection) {
            _inspectionRows = metaRows(*_inspection, *_strings);
            _inspectionSensitiveRows = sensitiveRows(*_inspection, *_strings);
        }
    }
    // Emitted once, after all lists are filled, so that bindings do not read a half-built state.
    emit changed();
}

QString CleanReportView::status() const
{
    return _report ? fromStd(blanqo::cleanStatusName(_report->status)) : QString();
}

QString CleanReportView::title() const
{
    return _report && _strings ? _strings->cleanStatusTitle(status()) : QString();
}

QString CleanReportView::detail() const
{
    if (!_report || !_strings)
        return {};
    QString text = _strings->cleanStatusDetail(status());
    // Only these two statuses show the error in brackets after the text; for the others it is
    // available through errorText() alone.
    const bool refused = _report->status == blanqo::CleanStatus::failed
                         || _report->status == blanqo::CleanStatus::unsupported;
    if (refused && _report->error)
        text += u" ("_s + errorText() + u")"_s;
    return text;
}

QString CleanReportView::errorText() const
{
    return _report && _report->error ? fromStd(*_report->error) : QString();
}

bool CleanReportView::declaresAiGenerated() const
{
    // Looks at what was found, not at `residual`, so the answer stays true for a file whose
    // declaration was removed.
    return (_inspection && blanqo::declaresAiGenerated(*_inspection))
           || (_report && blanqo::declaresAiGenerated(_report->findings));
}

// Counts categories, not findings or rows: two sensitive gps findings and one device finding give
// 2.
int CleanReportView::removedCount() const
{
    if (!_report)
        return 0;
    std::set<blanqo::MetadataCategory> categories;
    for (const blanqo::MetadataFinding &f : _report->findings) {
        if (f.sensitive)
            categories.insert(f.category);
    }
    return int(categories.size());
}

QString CleanReportView::removedLine() const
{
    // Without a cleaned copy nothing was removed, whatever the findings say, so the line stays
    // empty.
    if (!hasCleanedCopy() || !_strings)
        return {};
    const int n = removedCount();
    return n > 0 ? _strings->cleanRemovedCount(n) : _strings->cleanNothingFound();
}

QStringList CleanReportView::caveatTexts() const
{
    QStringList lines;
    if (!_report || !_strings)
        return lines;
    for (blanqo::CleanCaveat c : _report->caveats) {
        const QString line = _strings->cleanCaveat(fromStd(blanqo::cleanCaveatName(c)));
        // A caveat for which the strings have no text is left out instead of showing a blank line.
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Keeps the rows whose key or value contains the text, ignoring case. Outer spaces are trimmed,
// inner ones must match: " gps " finds "GPSLatitude". A blank text returns all rows.
QVariantList CleanReportView::filterRows(const QVariantList &rows, const QString &text)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return rows;
    QVariantList kept;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        if (map.value(u"key"_s).toString().contains(needle, Qt::CaseInsensitive)
            || map.value(u"value"_s).toString().contains(needle, Qt::CaseInsensitive))
            kept.append(row);
    }
    return kept;
}
