/*
 * Exercises the table editor on a JSON file, from the first reading through edits in memory to the
 * save. The file reaches the editor through a document holder in the shared state; the editor
 * keeps a working copy, which its cells and header models present without the hidden columns. The
 * tests change the file or the working copy and check which of the two is kept. The fixture writes
 * the file when it is built, and open() has to run before a test relies on the table. Model
 * testers set to Fatal watch both models throughout.
 */
#include "core/l10n/app_strings.h"
#include "core/services/atomic_file.h"
#include "features/library/presentation/table_editor.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a table with columns c1, c2 and so on, and a single row r1. A cell is added only while
// firstRow has a value for it: three titles with {Soap, 500} give cells for c1 and c2 and none for
// c3, which is how the missing cell case is made.
QByteArray tableJson(const QStringList &titles, const QStringList &firstRow = {})
{
    TableDocument doc;
    TableRowData row{u"r1"_s};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString id = u"c%1"_s.arg(i + 1);
        doc.columns.append({id, titles[i]});
        if (i < firstRow.size())
            row.cells.append({id, firstRow[i]});
    }
    doc.rows.append(row);
    return doc.toPrettyJson().toUtf8();
}

// Member order matters: the testers and the spy take the editor or its models, so they are built
// after it and destroyed before it. The strings come before the editor for the same reason.
struct Fixture : LibraryFixtureBase {
    QString workspace = QDir(dir.path()).canonicalPath() + u"/workspace"_s;
    QString file = workspace + u"/prices.json"_s;
    AppStrings strings{u"en"_s};
    TableEditor editor;
    QAbstractItemModelTester cellsTester{editor.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester headerTester{editor.header(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy messages{&editor, &TableEditor::message};

    explicit Fixture(const QByteArray &content = tableJson({u"Item"_s, u"Price"_s, u"Stock"_s}, {u"Soap"_s, u"500"_s}))
    {
        QDir().mkpath(workspace);
        writeTestFile(file, content);
        editor.setStrings(&strings);
    }
    // Opens the table as the screen does and waits for the first reading.
    void open()
    {
        ASSERT_TRUE(awaitSync(workspaceController.setRoot(workspace)));
        editor.setController(&controller);
        editor.setPath(file);
        ASSERT_TRUE(eventually([&] { return !editor.loading(); }));
    }
    QString cell(int row, int column)
    {
        return editor.cells()->data(editor.cells()->index(row, column)).toString();
    }
    // columnCount() covers the shown columns only, so a hidden title is absent from the result.
    QStringList titles()
    {
        QStringList out;
        for (int c = 0; c < editor.columnCount(); ++c)
            out << editor.header()->data(editor.header()->index(0, c)).toString();
        return out;
    }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().at(0).toString(); }
    // The file changed on disk and the holder read it again.
    void rewriteOnDisk(const QByteArray &content)
    {
        writeTestFile(file, content);
        // Reloads through the state's holder and not through the editor, so the editor learns of
        // the new content as it would of a change made elsewhere.
        awaitSync(state.tableDocument(file)->reload());
    }
};

// A new id is a random UUID without braces. QUuid::fromString also accepts the form with braces,
// which has 38 characters, so the length of 36 is checked separately.
bool isNewId(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    return id.size() == 36 && !uuid.isNull() && uuid.version() == QUuid::Random;
}

} // namespace

TEST(TableEditor, DocumentsFromDiskAreTakenOnlyWhenNewAndNothingIsUnsaved)
{
    Fixture f;
    f.open();
    ASSERT_TRUE(f.editor.hasDocument());
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(f.titles(), (QStringList{u"Item"_s, u"Price"_s, u"Stock"_s}));
    EXPECT_EQ(f.cell(0, 0), u"Soap"_s);
    // A missing cell reads as empty.
    EXPECT_EQ(f.cell(0, 2), QString());

    // The same document again rebuilds nothing.
    QSignalSpy resets(f.editor.cells(), &QAbstractItemModel::modelReset);
    f.rewriteOnDisk(tableJson({u"Item"_s, u"Price"_s, u"Stock"_s}, {u"Soap"_s, u"500"_s}));
    // A reset makes views drop their selection, so equal content must not cause one.
    EXPECT_EQ(resets.size(), 0);

    // A different one is taken while nothing is changed...
    f.rewriteOnDisk(tableJson({u"Item"_s, u"Price"_s, u"Stock"_s}, {u"Rice"_s, u"800"_s}));
    EXPECT_EQ(f.cell(0, 0), u"Rice"_s);
    EXPECT_EQ(resets.size(), 1);

    // ...and ignored while a change is unsaved.
    QSignalSpy changed(f.editor.cells(), &QAbstractItemModel::dataChanged);
    f.editor.setCell(0, 1, u"900"_s);
    EXPECT_TRUE(f.editor.hasChanges());
    // One edited cell is announced as a change of that index, not as a reset of the whole model.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().at(0).toModelIndex(), f.editor.cells()->index(0, 1));
    f.rewriteOnDisk(tableJson({u"Item"_s, u"Price"_s, u"Stock"_s}, {u"Oil"_s, u"1200"_s}));
    // Both cells are checked because a merge of the two versions would show Oil beside 900.
    EXPECT_EQ(f.cell(0, 0), u"Rice"_s);
    EXPECT_EQ(f.cell(0, 1), u"900"_s);
    EXPECT_EQ(resets.size(), 1);
}

TEST(TableEditor, AnIncompatibleFileOpensWithoutATableAndIsNotWritten)
{
    // This is well-formed JSON, so it is refused for what it declares and not for a parse error.
    const QByteArray content = R"({"type":"tolvane.table","version":2,"columns":[{"id":"a","title":"A"}],"rows":[]})";
    Fixture f(content);
    f.open();
    EXPECT_TRUE(f.editor.incompatible());
    EXPECT_FALSE(f.editor.hasDocument());
    f.editor.setEditing(true);
    // Without a document, edit mode is refused and saving does nothing, so the file keeps its
    // exact bytes.
    EXPECT_FALSE(f.editor.editing());
    awaitSync(f.editor.saveTask());
    EXPECT_EQ(readTestFile(f.file), content);
}

TEST(TableEditor, EditsChangeTitlesCellsAndAddColumnsAndRows)
{
    Fixture f;
    f.open();
    f.editor.setEditing(true);

    // A blank title keeps the old one; any other is kept as typed.
    f.editor.setColumnTitle(1, u"   "_s);
    EXPECT_EQ(f.titles().at(1), u"Price"_s);
    // A refused title must not count as a change, or the editor would go on to ignore newer
    // content from disk.
    EXPECT_FALSE(f.editor.hasChanges());
    f.editor.setColumnTitle(1, u" Prix "_s);
    EXPECT_EQ(f.titles().at(1), u" Prix "_s);
    EXPECT_TRUE(f.editor.hasChanges());

    f.editor.addColumn();
    ASSERT_EQ(f.editor.columnCount(), 4);
    const TableColumnDef added = f.editor.document()->columns.last();
    // The number is the column count after the addition: 3 + 1 gives Column 4, and the one added
    // later is Colonne 5.
    EXPECT_EQ(added.title, u"Column 4"_s);
    EXPECT_EQ(added.type, u"text"_s);
    EXPECT_TRUE(isNewId(added.id)) << added.id.toStdString();
    // The existing row gets an empty cell for the new column at once. Cells are tied to columns by
    // id: this row came from the file without a c3 cell, so positions in the two lists need not
    // agree.
    EXPECT_EQ(f.editor.document()->rows[0].cells.last(), (QPair<QString, QString>{added.id, QString()}));

    f.editor.addRow();
    ASSERT_EQ(f.editor.rowCount(), 2);
    const TableRowData row = f.editor.document()->rows.last();
    EXPECT_TRUE(isNewId(row.id)) << row.id.toStdString();
    ASSERT_EQ(row.cells.size(), 4);
    // A new row has one empty cell for each column, in column order, unlike a row read from a
    // file, which may lack some.
    for (qsizetype i = 0; i < row.cells.size(); ++i)
        EXPECT_EQ(row.cells[i], (QPair<QString, QString>{f.editor.document()->columns[i].id, QString()}));

    f.editor.setCell(1, 3, u"new"_s);
    EXPECT_EQ(f.cell(1, 3), u"new"_s);

    // The column's name comes from the interface language.
    AppStrings french{u"fr"_s};
    f.editor.setStrings(&french);
    f.editor.addColumn();
    EXPECT_EQ(f.editor.document()->columns.last().title, u"Colonne 5"_s);
}

TEST(TableEditor, SavingWritesTheWorkingCopyOrKeepsItOnFailure)
{
    Fixture f;
    f.open();
    f.editor.setEditing(true);
    f.editor.setShowHidden(true);
    f.editor.setCell(0, 2, u"12"_s);

    // The temporary file beside the table is taken by a folder: the write fails.
    const QString blocked = atomicTemporaryPath(f.file);
    ASSERT_TRUE(QDir().mkpath(blocked));
    const QByteArray before = readTestFile(f.file);
    awaitSync(f.editor.saveTask());
    EXPECT_EQ(f.lastMessage(), u"Something went wrong."_s);
    EXPECT_FALSE(f.editor.saving());
    // A failed save leaves all that a second try needs: edit mode, the mark of unsaved changes and
    // the typed cell. The file keeps its earlier bytes.
    EXPECT_TRUE(f.editor.editing());
    EXPECT_TRUE(f.editor.hasChanges());
    EXPECT_EQ(f.cell(0, 2), u"12"_s);
    EXPECT_EQ(readTestFile(f.file), before);

    ASSERT_TRUE(QDir(blocked).removeRecursively());
    // The cell is not typed again, so the 12 found in the file below comes from the working copy
    // kept after the failure.
    awaitSync(f.editor.saveTask());
    EXPECT_EQ(f.lastMessage(), u"Note saved."_s);
    EXPECT_FALSE(f.editor.saving());
    EXPECT_FALSE(f.editor.editing());
    EXPECT_FALSE(f.editor.hasChanges());
    // A successful save leaves edit mode and also turns off the showing of hidden columns set at
    // the start.
    EXPECT_FALSE(f.editor.showHidden());
    EXPECT_EQ(QString::fromUtf8(readTestFile(f.file)), f.editor.document()->toPrettyJson());
    // The file had no cell for c3, so setCell had to create one under that id.
    EXPECT_EQ(f.editor.document()->rows[0].cell(u"c3"_s), u"12"_s);

    // The saved file read back is the document already shown.
    QSignalSpy resets(f.editor.cells(), &QAbstractItemModel::modelReset);
    awaitSync(f.state.tableDocument(f.file)->reload());
    EXPECT_EQ(resets.size(), 0);
}

TEST(TableEditor, BracketTitlesHideTheirColumnsUntilShown)
{
    // A column is hidden when its title, without its outer spaces, begins with [ and ends with ]
    // as two separate characters. So "  [Mot de passe] " and "[]" are hidden, while "[", "a]" and
    // "[ b" are shown.
    const struct {
        QStringList titles;
        QStringList shown;
    } cases[] = {
        {{u"Compte"_s, u"  [Mot de passe] "_s, u"[]"_s, u"["_s}, {u"Compte"_s, u"["_s}},
        {{u"[a]"_s, u"[b]"_s}, {}},
        {{u"a]"_s, u"[ b"_s}, {u"a]"_s, u"[ b"_s}},
    };
    for (const auto &c : cases) {
        Fixture f(tableJson(c.titles));
        f.open();
        const std::string label = c.titles.join(u'|').toStdString();
        EXPECT_EQ(f.titles(), c.shown) << label;
        // Only the second case has no column left to show, so it is the one that expects
        // allHidden().
        EXPECT_EQ(f.editor.allHidden(), c.shown.isEmpty()) << label;

        QSignalSpy notices(&f.editor, &TableEditor::notice);
        f.editor.toggleShowHidden();
        EXPECT_EQ(f.titles(), c.titles) << label;
        EXPECT_FALSE(f.editor.allHidden()) << label;
        // With hidden columns shown, col is also the index into c.titles. HiddenRole must still
        // mark the bracketed ones, so that the header can tell them apart.
        for (int col = 0; col < f.editor.columnCount(); ++col)
            EXPECT_EQ(f.editor.header()->data(f.editor.header()->index(0, col), TableHeaderModel::HiddenRole).toBool(),
                      !c.shown.contains(c.titles[col]))
                << label << " column " << col;
        ASSERT_EQ(notices.size(), 1);
        // The notice goes with the state just entered: turning the columns on sends this text, and
        // turning them off sends the one checked at the end.
        EXPECT_EQ(notices.last().at(0).toString(), u"Show hidden columns"_s);

        // Leaving edit mode leaves them out again.
        f.editor.setEditing(true);
        f.editor.setEditing(false);
        EXPECT_EQ(f.titles(), c.shown) << label;
        // Switched on first, because leaving edit mode has turned it off and the toggle would
        // otherwise show the columns again.
        f.editor.setShowHidden(true);
        f.editor.toggleShowHidden();
        EXPECT_EQ(notices.last().at(0).toString(), u"Hide masked columns"_s);
    }
}
