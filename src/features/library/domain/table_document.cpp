/*
 * Reads, writes and extends table documents held as JSON. tryParse accepts a document whole or not
 * at all, and toJson writes the same members back, so a rule changed in one needs its match in the
 * other. Cells refer to columns by id, which is why columns are parsed before rows and why ids
 * must be unique. The with... methods leave the object untouched and return a changed copy, so the
 * caller has to keep the result.
 */
#include "features/library/domain/table_document.h"

#include <QSet>
#include <QUuid>

namespace {

const char *const tableType = "tolvane.table";

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Blank text counts as missing, but text that passes is returned untrimmed, spaces included.
std::optional<QString> nonBlankString(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    QString text = fromJsonString(*it);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Every accepted value becomes text: null gives "", 3 gives "3", true gives "true". An array or
// object gives nothing, which makes tryParse reject the whole document. Since toJson writes
// strings, a number read once is saved as a string.
std::optional<QString> cellText(const OrderedJson &value)
{
    if (value.is_null())
        return QString();
    if (value.is_string())
        return fromJsonString(value);
    if (value.is_number() || value.is_boolean())
        return QString::fromStdString(value.dump());
    return std::nullopt;
}

} // namespace

OrderedJson TableColumnDef::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = toJsonString(id);
    json["title"] = toJsonString(title);
    json["type"] = toJsonString(type);
    return json;
}

QString TableRowData::cell(const QString &columnId) const
{
    for (const auto &[id, text] : cells)
        if (id == columnId)
            return text;
    return QString();
}

// Replaces the text in place, so the cell order stays; an absent cell is appended. The id is not
// checked here: it must belong to one of the document's columns, or tryParse will refuse the saved
// file.
TableRowData TableRowData::withCell(const QString &columnId, const QString &text) const
{
    TableRowData copy = *this;
    for (auto &[id, value] : copy.cells) {
        if (id == columnId) {
            value = text;
            return copy;
        }
    }
    copy.cells.append({columnId, text});
    return copy;
}

OrderedJson TableRowData::toJson() const
{
    OrderedJson cellsJson = OrderedJson::object();
    // Only cells present in the list are written; a missing one is not filled in.
    for (const auto &[id, text] : cells)
        cellsJson[toJsonString(id)] = toJsonString(text);
    OrderedJson json = OrderedJson::object();
    json["id"] = toJsonString(id);
    json["cells"] = std::move(cellsJson);
    return json;
}

OrderedJson TableDocument::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["type"] = tableType;
    // tryParse accepts this version only, so the two have to change together.
    json["version"] = 1;
    json["columns"] = OrderedJson::array();
    for (const auto &column : columns)
        json["columns"].push_back(column.toJson());
    json["rows"] = OrderedJson::array();
    for (const auto &row : rows)
        json["rows"].push_back(row.toJson());
    return json;
}

QString TableDocument::toPrettyJson() const
{
    return dumpJson(toJson(), 2);
}

std::optional<TableDocument> TableDocument::tryParse(const OrderedJson &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto type = json.find("type");
    if (type == json.end() || !type->is_string() || type->get_ref<const std::string &>() != tableType)
        return std::nullopt;
    const auto version = json.find("version");
    // Compared as a double, so both 1 and 1.0 pass, while 2 or the string "1" fails.
    if (version == json.end() || !version->is_number() || version->get<double>() != 1.0)
        return std::nullopt;

    const auto columnsJson = json.find("columns");
    // At least one column is required, whereas an empty "rows" array is valid.
    if (columnsJson == json.end() || !columnsJson->is_array() || columnsJson->empty())
        return std::nullopt;
    TableDocument doc;
    QSet<QString> columnIds;
    for (const auto &item : *columnsJson) {
        if (!item.is_object())
            return std::nullopt;
        TableColumnDef column;
        const auto id = nonBlankString(item, "id");
        const auto title = nonBlankString(item, "title");
        if (!id || !title || columnIds.contains(*id))
            return std::nullopt;
        // An absent "type" keeps the default "text"; one that is present but blank or not a string
        // fails the document.
        if (item.contains("type")) {
            const auto columnType = nonBlankString(item, "type");
            if (!columnType)
                return std::nullopt;
            column.type = *columnType;
        }
        column.id = *id;
        column.title = *title;
        // The id is recorded before the column is moved into the list, as it may be empty
        // afterwards.
        columnIds.insert(column.id);
        doc.columns.append(std::move(column));
    }

    const auto rowsJson = json.find("rows");
    if (rowsJson == json.end() || !rowsJson->is_array())
        return std::nullopt;
    QSet<QString> rowIds;
    for (const auto &item : *rowsJson) {
        if (!item.is_object())
            return std::nullopt;
        const auto id = nonBlankString(item, "id");
        const auto cellsJson = item.find("cells");
        if (!id || rowIds.contains(*id) || cellsJson == item.end() || !cellsJson->is_object())
            return std::nullopt;
        TableRowData row;
        row.id = *id;
        for (const auto &[key, value] : cellsJson->items()) {
            const QString columnId = QString::fromStdString(key);
            const auto text = cellText(value);
            // A cell for an unknown column fails the document. A column without a cell is
            // accepted, and cell() reads it as empty.
            if (!columnIds.contains(columnId) || !text)
                return std::nullopt;
            row.cells.append({columnId, *text});
        }
        rowIds.insert(row.id);
        doc.rows.append(std::move(row));
    }
    return doc;
}

// The title is taken as given; a blank one would be saved but refused by tryParse.
TableDocument TableDocument::withNewColumn(const QString &title) const
{
    TableDocument copy = *this;
    TableColumnDef column;
    column.id = newId();
    column.title = title;
    // The rows take the id first, because the column is moved from just below.
    for (auto &row : copy.rows)
        row.cells.append({column.id, QString()});
    copy.columns.append(std::move(column));
    return copy;
}

TableDocument TableDocument::withNewRow() const
{
    TableDocument copy = *this;
    TableRowData row;
    row.id = newId();
    // Cells are written out even though empty, in column order; == tells such a row from one whose
    // cells are absent.
    for (const auto &column : columns)
        row.cells.append({column.id, QString()});
    copy.rows.append(std::move(row));
    return copy;
}

// Surrounding spaces are ignored: " [Pin] " and "[]" count, "[Pin] code" does not.
bool isBracketColumnTitle(const QString &title)
{
    const QString text = title.trimmed();
    return text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']');
}
