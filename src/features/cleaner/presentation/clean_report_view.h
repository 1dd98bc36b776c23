#pragma once

#include "features/cleaner/domain/clean_report.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <qqmlintegration.h>

#include <optional>
#include <vector>

class AppStrings;

// One line of a metadata table: what the report and inspector cards list.
struct MetaRow {
    QString key;
    QString value;
    bool operator==(const MetaRow &) const = default;
};

// Reports and findings cross into QML as plain maps; these build and read them back.
namespace CleanReportForm {
QVariantMap fromReport(const blanqo::CleanReport &report);
QVariantList fromFindings(const std::vector<blanqo::MetadataFinding> &findings);
blanqo::CleanReport toReport(const QVariantMap &form);
std::vector<blanqo::MetadataFinding> toFindings(const QVariantList &form);
} // namespace CleanReportForm

// The rows of a list of findings: one per entry, or one for a finding without entries (its
// category's label, its own label and size); a row equal to an earlier one is left out.
std::vector<MetaRow> metaRows(const std::vector<blanqo::MetadataFinding> &findings,
                              const AppStrings &strings);
QVariantList metaRowsForm(const std::vector<MetaRow> &rows);

// The texts, counts and rows the report and inspector cards show for one report (`report`) or
// one inspection (`findings`), in the interface language of `strings`.
class CleanReportView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    Q_PROPERTY(QVariantMap report READ report WRITE setReport NOTIFY reportChanged)
    // A list of finding maps, or null/undefined while the inspection has not answered.
    Q_PROPERTY(QVariant findings READ findings WRITE setFindings NOTIFY findingsChanged)

    Q_PROPERTY(bool hasReport READ hasReport NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasCleanedCopy READ hasCleanedCopy NOTIFY changed)
    Q_PROPERTY(int removedCount READ removedCount NOTIFY changed)
    Q_PROPERTY(QString removedLine READ removedLine NOTIFY changed)
    Q_PROPERTY(QVariantList totalRows READ totalRows NOTIFY changed)
    Q_PROPERTY(QVariantList removedRows READ removedRows NOTIFY changed)
    Q_PROPERTY(QVariantList remainingRows READ remainingRows NOTIFY changed)
    Q_PROPERTY(QVariantList keptRows READ keptRows NOTIFY changed)
    // The inspected file, or the cleaned one, declares itself made by a generative model.
    Q_PROPERTY(bool declaresAiGenerated READ declaresAiGenerated NOTIFY changed)
    Q_PROPERTY(QStringList caveatTexts READ caveatTexts NOTIFY changed)
    Q_PROPERTY(bool findingsKnown READ findingsKnown NOTIFY changed)
    Q_PROPERTY(QVariantList inspectionRows READ inspectionRows NOTIFY changed)
    Q_PROPERTY(bool inspectionSensitive READ inspectionSensitive NOTIFY changed)

public:
    explicit CleanReportView(QObject *parent = nullptr);

    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    QVariantMap report() const { return _reportForm; }
    void setReport(const QVariantMap &report);
    QVariant findings() const { return _findingsForm; }
    void setFindings(const QVariant &findings);

    bool hasReport() const { return _report.has_value(); }
    // The CleanStatus member's name, "" without a report.
    QString status() const;
    QString title() const;
    // The status detail, followed by the error text in parentheses for refused or failed runs.
    QString detail() const;
    QString errorText() const;
    bool hasCleanedCopy() const { return _report && _report->outputPath.has_value(); }
    // Distinct categories among the sensitive findings.
    int removedCount() const;
    // The count line, or the nothing-found line; "" without a cleaned copy.
    QString removedLine() const;
    QVariantList totalRows() const { return metaRowsForm(_totalRows); }
    QVariantList removedRows() const { return metaRowsForm(_removedRows); }
    QVariantList remainingRows() const { return metaRowsForm(_remainingRows); }
    // What the copy keeps on request (the colour profile), for the record.
    QVariantList keptRows() const { return metaRowsForm(_keptRows); }
    bool declaresAiGenerated() const;
    QStringList caveatTexts() const;

    // The inspection: whether its findings arrived, their rows, and whether any is sensitive.
    bool findingsKnown() const { return _inspection.has_value(); }
    QVariantList inspectionRows() const { return metaRowsForm(_inspectionRows); }
    bool inspectionSensitive() const { return !_inspectionSensitiveRows.empty(); }

    // The rows whose key or value contains `text`, trimmed and ignoring case; all when empty.
    Q_INVOKABLE static QVariantList filterRows(const QVariantList &rows, const QString &text);

    // For the tests: the rows as structures.
    const std::vector<MetaRow> &totalRowList() const { return _totalRows; }
    const std::vector<MetaRow> &removedRowList() const { return _removedRows; }
    const std::vector<MetaRow> &remainingRowList() const { return _remainingRows; }
    const std::vector<MetaRow> &inspectionRowList() const { return _inspectionRows; }

signals:
    void stringsChanged();
    void reportChanged();
    void findingsChanged();
    void changed();

private:
    void _rebuild();

    QPointer<AppStrings> _strings;
    QVariantMap _reportForm;
    QVariant _findingsForm;
    std::optional<blanqo::CleanReport> _report;
    std::optional<std::vector<blanqo::MetadataFinding>> _inspection;
    std::vector<MetaRow> _totalRows, _removedRows, _remainingRows, _keptRows;
    std::vector<MetaRow> _inspectionRows, _inspectionSensitiveRows;
};
