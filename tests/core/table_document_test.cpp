/*
 * Checks the table JSON format from both sides: which parsed values TableDocument::tryParse
 * accepts, and what text toPrettyJson writes. The first two tests work on JSON in memory, while
 * the next two go through files in a temporary folder, because reading adds failures of its own,
 * such as a missing file or bytes that are not UTF-8. The file readers are coroutines, so
 * awaitSync waits for their result inside the plain test body. The last test needs no document and
 * covers the title rule for hidden columns.
 */
#include "features/library/domain/table_document.h"
#include "features/library/data/table_file.h"

#include "support/await.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The texts passed here are well-formed JSON, so a refusal by tryParse comes from a table rule and
// not from syntax; broken syntax is tested through files instead.
OrderedJson json(const char *text)
{
    return OrderedJson::parse(text);
}

} // namespace

TEST(TableDocument, ValidationRejectsEveryBrokenRule)
{
    // Apart from the bare array, the entries are near-valid tables with one fault each: first type
    // and version, then columns, then rows. Keep new entries that way, since a second fault would
    // hide whether the intended rule works. Repeated ids are refused among columns and among rows,
    // and a cell must name a declared column and hold neither an array nor an object.
    const char *rejected[] = {
        R"([])",
        R"({"type":"other","version":1,"columns":[{"id":"a","title":"A"}],"rows":[]})",
        R"({"version":1,"columns":[{"id":"a","title":"A"}],"rows":[]})",
        R"({"type":"tolvane.table","version":2,"columns":[{"id":"a","title":"A"}],"rows":[]})",
        R"({"type":"tolvane.table","version":"1","columns":[{"id":"a","title":"A"}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"},{"id":"a","title":"B"}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":" ","title":"A"}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":""}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A","type":" "}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A","type":3}],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":["a"],"rows":[]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r"}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":[]}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{"b":"x"}}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{"a":[1]}}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{"a":{}}}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"r","cells":{}},{"id":"r","cells":{}}]})",
        R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[{"id":"","cells":{}}]})",
    };
    // A failed EXPECT does not stop the loop, so the rejected text is printed to tell which entry
    // was accepted.
    for (const char *text : rejected)
        EXPECT_FALSE(TableDocument::tryParse(json(text))) << text;
}

TEST(TableDocument, CellsReadAsTextAndValuesStayAsWritten)
{
    // Version 1.0 is accepted as 1, whereas the string "1" is refused above. The first row lists
    // its cells as b, a, c, unlike the column order, so the dump at the end can show which order
    // is kept.
    const auto doc = TableDocument::tryParse(json(R"({"type":"tolvane.table","version":1.0,
        "columns":[{"id":" a ","title":" Prix "},{"id":"b","title":"B","type":"text"},{"id":"c","title":"C"}],
        "rows":[{"id":"r1","cells":{"b":12," a ":null,"c":1.5}},{"id":"r2","cells":{" a ":true,"b":"x"}}]})"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->columns.size(), 3);
    // Spaces around an id or title are kept: only a wholly blank one is refused. Cells must
    // therefore be looked up with the same spaces, as " a " is below.
    EXPECT_EQ(doc->columns[0].id, QStringLiteral(" a "));
    EXPECT_EQ(doc->columns[0].title, QStringLiteral(" Prix "));
    // Column c gives no type, so this is the default.
    EXPECT_EQ(doc->columns[2].type, QStringLiteral("text"));
    EXPECT_EQ(doc->rows[0].cell(QStringLiteral("b")), QStringLiteral("12"));
    // A null cell reads as empty text, and so does a cell missing from the row, such as c in the
    // second row. Only the null one is written again, as "".
    EXPECT_EQ(doc->rows[0].cell(QStringLiteral(" a ")), QString());
    EXPECT_EQ(doc->rows[0].cell(QStringLiteral("c")), QStringLiteral("1.5"));
    EXPECT_EQ(doc->rows[1].cell(QStringLiteral(" a ")), QStringLiteral("true"));
    EXPECT_EQ(doc->rows[1].cell(QStringLiteral("c")), QString());
    // Cells keep their file order when written again.
    EXPECT_EQ(dumpJson(doc->rows[0].toJson()), QStringLiteral(R"({"id":"r1","cells":{"b":"12"," a ":"","c":"1.5"}})"));
}

TEST(TableDocument, PrettyJsonHasTwoSpaceIndentAndMemberOrderAndReadsBack)
{
    // The column is built without a type, yet the expected text holds "type": "text", so the
    // default is written out. The comparison is exact and allows no line feed after the last
    // brace.
    TableDocument doc;
    doc.columns = {{QStringLiteral("c1"), QStringLiteral("Nom")}};
    doc.rows = {TableRowData{QStringLiteral("r1")}.withCell(QStringLiteral("c1"), QStringLiteral("Ana"))};
    const QString text = doc.toPrettyJson();
    EXPECT_EQ(text, QStringLiteral(R"({
  "type": "tolvane.table",
  "version": 1,
  "columns": [
    {
      "id": "c1",
      "title": "Nom",
      "type": "text"
    }
  ],
  "rows": [
    {
      "id": "r1",
      "cells": {
        "c1": "Ana"
      }
    }
  ]
})"));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("t.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the buffered bytes; the readers below open the file by name and could
    // otherwise find it incomplete.
    file.close();
    EXPECT_EQ(awaitSync(readTableFile(file.fileName())), doc);
    EXPECT_TRUE(awaitSync(isCompatibleTableJson(file.fileName())));
    // A file that does not exist gives an empty result, not an error the caller must catch.
    EXPECT_FALSE(awaitSync(readTableFile(dir.filePath(QStringLiteral("none.json")))));
}

TEST(TableDocument, UnreadableOrUndecodableFilesAreNoTable)
{
    QTemporaryDir dir;
    // In order: an empty file, JSON cut short, bytes that can't begin UTF-8 text, and a table that
    // is valid but for its title, where C3 must be followed by a continuation byte and 28 is not
    // one. The last shows that bad bytes refuse the file instead of being replaced in the title.
    const QByteArray contents[] = {"", "{", "\xff\xfe{}",
                                   "{\"type\":\"tolvane.table\",\"version\":1,\"columns\":[{\"id\":\"a\",\"title\":\"\xc3\x28\"}],\"rows\":[]}"};
    int i = 0;
    for (const QByteArray &bytes : contents) {
        QFile file(dir.filePath(QStringLiteral("f%1.json").arg(i++)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(awaitSync(isCompatibleTableJson(file.fileName()))) << bytes.toStdString();
    }
}

TEST(TableDocument, BracketTitlesAreHiddenColumns)
{
    // The brackets must be the first and last characters once outer spaces are dropped: "  [Mot de
    // passe]  " is hidden, "Mot [de] passe" is not. Nothing is needed between them, so "[]" counts
    // too.
    const struct {
        const char *title;
        bool hidden;
    } cases[] = {{"  [Mot de passe]  ", true}, {"[]", true}, {"[", false}, {"]", false},
                 {"[x", false}, {"Mot [de] passe", false}, {" [ ] ", true}};
    for (const auto &c : cases)
        EXPECT_EQ(isBracketColumnTitle(QString::fromUtf8(c.title)), c.hidden) << c.title;
}
