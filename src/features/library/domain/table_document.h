#pragma once

#include "core/services/json_util.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct TableColumnDef {
    QString id;
    QString title;
    QString type = QStringLiteral("text");

    OrderedJson toJson() const;
    bool operator==(const TableColumnDef &) const = default;
};

struct TableRowData {
    QString id;
    // Column id to text, in file order; only the cells written in the file.
    QList<QPair<QString, QString>> cells{};

    // A missing cell reads as empty text.
    QString cell(const QString &columnId) const;
    TableRowData withCell(const QString &columnId, const QString &text) const;

    OrderedJson toJson() const;
    bool operator==(const TableRowData &) const = default;
};

// A "tolvane.table" document: ordered columns and rows of text cells.
struct TableDocument {
    QList<TableColumnDef> columns;
    QList<TableRowData> rows;

    OrderedJson toJson() const;
    // Two-space indentation, as the table files are written.
    QString toPrettyJson() const;

    // Nothing when any validation rule fails.
    static std::optional<TableDocument> tryParse(const OrderedJson &json);

    // A text column with a new id and `title` after the others; every row gets an empty cell for it.
    TableDocument withNewColumn(const QString &title) const;
    // A row with a new id and an empty cell for every column, after the others.
    TableDocument withNewRow() const;

    bool operator==(const TableDocument &) const = default;
};

// "[...]" titles mark columns hidden by default (secrets such as passwords).
bool isBracketColumnTitle(const QString &title);
