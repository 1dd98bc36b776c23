/*
 * Tests how the assistant's tools behave when a model calls them: argument reading, schemas,
 * confirmation, path checks and the library tools themselves. The tests on real files build a
 * Fixture, which makes a workspace and a folder beside it in a temporary directory, and send calls
 * through runToolCall with a recording FakeContext. Results come back as text for the model, so
 * the helpers decode that text into JSON or compare the error message word for word. Calls within
 * one test share the files, the trash and the recorded questions, so later expectations depend on
 * the earlier calls having run in order.
 */
#include "features/assistant/application/tools/agent_tool.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/assistant/domain/tool_args.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"
#include "features/library/application/library_access_adapter.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The chat screen's side of a turn, recorded.
class FakeContext : public AgentToolContext {
public:
    using AgentToolContext::AgentToolContext;

    // Answer given to the next confirmation. Tests set it to false to play a user who refuses, and
    // it stays that way until it is set again.
    bool allow = true;
    QStringList questions;

    // Records title and question joined by a bar, then answers at once with `allow`. A test can
    // thus check both the wording and how many times the user was asked.
    QCoro::Task<bool> confirm(QString title, QString question) override
    {
        questions.append(title + u'|' + question);
        co_return allow;
    }
    void navigate(QString, bool) override {}
    QCoro::Task<std::optional<QString>> ask(QString, QStringList) override { co_return std::nullopt; }
    // The task and ledger counts differ (3 and 7) so that the overview test would notice if the
    // two figures were swapped.
    QCoro::Task<int> taskCount() override { co_return 3; }
    QCoro::Task<int> ledgerEntryCount() override { co_return 7; }
};

// Every file below `dir` with its bytes, links as their targets.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden is needed to see `.clipboard`, and System to see links whose target is missing.
    // Without FollowSymlinks the iterator lists a link but does not walk through it, so a snapshot
    // of the workspace holds no files from outside.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The link test has to come before isDir(), which follows links and would record a link to
        // a folder as a plain folder.
        const QFileInfo info(path);
        files.insert(path, info.isSymLink() ? ("-> " + info.symLinkTarget().toUtf8())
                           : info.isDir()   ? QByteArray("<dir>")
                                            : readTestFile(path));
    }
    return files;
}

// A library with its workspace already chosen. Member order matters: `dir` and `controller` come
// from the base and exist first, `library` points at the controller, and `context` points at
// `library`.
struct Fixture : LibraryFixtureBase {
    QString root = QDir(dir.path()).filePath(QStringLiteral("ws"));
    // Sits next to the workspace, not under it, so `../outside` from the root names this folder.
    QString outside = QDir(dir.path()).filePath(QStringLiteral("outside"));
    LibraryAccessAdapter library{&controller};
    FakeContext context{&library};
    // A copy of the real tool list that a test may replace with its own tools; call() looks names
    // up in whatever is here.
    QList<AgentTool> tools = libraryTools();
    // Passed to runToolCall on each call, so changing it takes effect from the next one. When
    // false, a tool that would ask runs without a question.
    bool confirmDestructive = true;

    Fixture()
    {
        QDir().mkpath(root);
        writeTestFile(outside + QStringLiteral("/secret.md"), "secret");
        // Waits until the root is set, because paths cannot be resolved before a workspace is
        // chosen.
        EXPECT_TRUE(awaitSync(workspaceController.setRoot(root)));
    }

    QString at(const QString &rel) const { return root + u'/' + rel; }
    void write(const QString &rel, const QByteArray &bytes) { ASSERT_TRUE(writeTestFile(at(rel), bytes)); }

    // Runs one tool the way a chat turn does, with lookup, confirmation, error handling and
    // encoding. It hands back the status untouched, so it suits calls that may be denied or fail.
    ToolRun call(const QString &name, OrderedJson args = OrderedJson::object())
    {
        return awaitSync(runToolCall(tools, ToolCall{QStringLiteral("c1"), name, std::move(args)}, context,
                                     confirmDestructive));
    }
    // The result of a call that must succeed, decoded.
    // The tool's own result, before the encoding for the model cuts it.
    OrderedJson raw(const QString &name, OrderedJson args)
    {
        // Goes straight to the tool's own function, so nothing is asked and a ToolError reaches
        // the test as an exception. std::get throws if the tool returned plain text instead of
        // JSON.
        for (const AgentTool &tool : tools)
            if (tool.name == name)
                return std::get<OrderedJson>(awaitSync(tool.run(ToolArgs(std::move(args)), context)));
        // Reached when no tool has this name, which points to a mistake in the test itself.
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    // Expects success and returns the decoded content. Text that is not valid JSON gives a default
    // value, and this includes a result cut at 16000 characters, which is why long results go
    // through raw().
    OrderedJson ok(const QString &name, OrderedJson args = OrderedJson::object())
    {
        const ToolRun run = call(name, std::move(args));
        EXPECT_EQ(run.status, ToolStatus::done) << run.outcome.content.toStdString();
        return parseJson(run.outcome.content.toUtf8()).value_or(OrderedJson());
    }
    // Expects the call to fail and returns the message as the model would read it, prefix
    // included. A denied call does not count as failed here.
    QString error(const QString &name, OrderedJson args)
    {
        const ToolRun run = call(name, std::move(args));
        EXPECT_EQ(run.status, ToolStatus::failed);
        EXPECT_TRUE(run.outcome.isError);
        return run.outcome.content;
    }
    // Size of the trash. Tests use it to see whether an edit kept the previous version of a file.
    int trashCount() { return int(awaitSync(library.listTrash()).size()); }
};

// Builds the arguments of a call. Starting from an object keeps an empty list as {} rather than
// null, and a key given twice keeps its last value.
OrderedJson args(std::initializer_list<std::pair<const char *, OrderedJson>> pairs)
{
    OrderedJson json = OrderedJson::object();
    for (const auto &[key, value] : pairs)
        json[key] = value;
    return json;
}

// Cells are keyed by column id, not by title or position. Row r2 has no entry for "b", so the
// tests also cover a cell that is absent from the file.
const QByteArray twoColumnTable = R"({"type":"tolvane.table","version":1,
  "columns":[{"id":"a","title":"Nom","type":"text"},{"id":"b","title":"Téléphone","type":"text"}],
  "rows":[{"id":"r1","cells":{"a":"Ana","b":"034"}},{"id":"r2","cells":{"a":"Rivo"}}]})";

} // namespace

TEST(ToolArgs, ReadsWhatModelsSendAndNamesWhatIsMissing)
{
    // One key for each shape a model may send: padded and blank text, numbers, booleans, null,
    // numbers written as text, a mixed list, and a lone value where a list is expected.
    const ToolArgs a(OrderedJson::parse(R"({"t":"  x ","blank":"  ","n":12,"f":2.6,"b":true,"nul":null,
        "sp":"15 000","pt":"15.000","bad":"12a","list":["a",null,3],"one":"solo","bs":"TRUE","bo":"no"})"));
    // Text is returned with its spaces kept, and scalars are turned into text, so the number 12
    // reads as "12".
    EXPECT_EQ(a.str("t"), QStringLiteral("  x "));
    EXPECT_EQ(a.str("n"), QStringLiteral("12"));
    EXPECT_EQ(a.str("b"), QStringLiteral("true"));
    // Blank text, null and an absent key count as the same thing for a required string: str()
    // throws and names the key, while optStr() gives no value.
    for (const char *missing : {"blank", "nul", "absent"}) {
        try {
            a.str(missing);
            ADD_FAILURE() << missing;
        } catch (const ToolError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Paramètre manquant : ") + QLatin1String(missing));
        }
        EXPECT_FALSE(a.optStr(missing));
    }
    // text() is for content, where blank is a legitimate value: the two spaces are kept, and an
    // absent key gives an empty string instead of an exception.
    EXPECT_EQ(a.text("blank"), QStringLiteral("  "));
    EXPECT_EQ(a.text("absent"), QString());
    // Nulls are dropped and numbers become text, so ["a",null,3] gives "a" and "3". A lone string
    // counts as a list of one, but a blank string or a lone number gives an empty list.
    EXPECT_EQ(a.strings("list"), (QStringList{"a", "3"}));
    EXPECT_EQ(a.strings("one"), QStringList{"solo"});
    EXPECT_TRUE(a.strings("blank").isEmpty());
    EXPECT_TRUE(a.strings("n").isEmpty());

    // Fractions are rounded (2.6 gives 3), and a space or a dot inside text is read as a thousands
    // separator, so "15.000" is 15000 and not 15. "12a" is rejected whole rather than read as 12,
    // and a boolean is not a number.
    const struct {
        const char *key;
        std::optional<qint64> value;
    } ints[] = {{"n", 12}, {"f", 3}, {"sp", 15000}, {"pt", 15000}, {"bad", std::nullopt}, {"b", std::nullopt},
                {"absent", std::nullopt}};
    for (const auto &c : ints)
        EXPECT_EQ(a.optInt(c.key), c.value) << c.key;
    EXPECT_EQ(a.integer("sp"), 15000);
    // The required form throws where optInt() returns no value, with its own message that names
    // the key.
    try {
        a.integer("amount");
        ADD_FAILURE();
    } catch (const ToolError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nombre attendu : amount"));
    }

    EXPECT_TRUE(a.flag("b"));
    EXPECT_TRUE(a.flag("bs"));
    // The default applies to an absent key; a value that is present wins over it, so "no" gives
    // false even with a default of true.
    EXPECT_FALSE(a.flag("bo", true));
    EXPECT_TRUE(a.flag("absent", true));
    // has() looks for a value that is present and not null, so blank text still counts, although
    // str() would call the same key missing.
    EXPECT_FALSE(a.has("nul"));
    EXPECT_TRUE(a.has("blank"));
    // list() hands over the raw items, null included, hence 3 where strings() gave 2. It does not
    // wrap a lone value either.
    EXPECT_EQ(a.list("list").size(), 3u);
    EXPECT_TRUE(a.list("one").empty());
}

TEST(AgentToolSchema, HelpersKeepTheirKeyOrderAndToolsDeclareEveryRequiredParameter)
{
    // Compared as text so that key order counts too; OrderedJson writes keys in the order they
    // were inserted.
    EXPECT_EQ(dumpJson(sStr(QStringLiteral("d"), {QStringLiteral("x")})),
              QStringLiteral(R"({"type":"string","description":"d","enum":["x"]})"));
    EXPECT_EQ(dumpJson(sStrList(QStringLiteral("d"))),
              QStringLiteral(R"({"type":"array","description":"d","items":{"type":"string"}})"));
    EXPECT_EQ(dumpJson(sObj(OrderedJson{{"a", sInt(QStringLiteral("n"))}})),
              QStringLiteral(R"({"type":"object","properties":{"a":{"type":"integer","description":"n"}}})"));

    // Name and label of each tool in list order. Adding, renaming or reordering a tool means
    // updating this list. The labels also serve as titles of the confirmation questions checked
    // further down.
    const QStringList expected{
        "workspace_overview|Aperçu du dossier de travail", "list_folder|Lecture du dossier", "search_library|Recherche",
        "list_tags|Liste des tags", "get_item_info|Détails", "read_note|Lecture de la note",
        "create_note|Création de la note", "edit_note|Modification de la note", "read_table|Lecture du tableau",
        "create_table|Création du tableau", "edit_table|Modification du tableau",
        "create_folder|Création du dossier", "rename_item|Renommage", "move_items|Déplacement",
        "duplicate_item|Duplication", "import_files|Importation", "set_favorite|Favoris", "set_tags|Tags",
        "move_to_trash|Mise à la corbeille", "list_trash|Corbeille", "restore_from_trash|Restauration",
        "delete_forever|Suppression définitive"};
    QStringList seen;
    for (const AgentTool &tool : libraryTools()) {
        seen.append(tool.name + u'|' + tool.label);
        const ToolSchema schema = tool.schema();
        EXPECT_EQ(schema.parameters["type"], "object");
        // "required" is left out of the schema when a tool has no required parameter, rather than
        // sent as an empty list.
        EXPECT_EQ(schema.parameters.contains("required"), !tool.required.isEmpty()) << tool.name.toStdString();
        // A required name missing from the properties would ask the model for a parameter that the
        // schema does not describe.
        for (const QString &name : tool.required)
            EXPECT_TRUE(tool.properties.contains(name.toStdString())) << tool.name.toStdString();
        for (const auto &[name, property] : tool.properties.items())
            EXPECT_FALSE(property.value("description", "").empty()) << name;
    }
    EXPECT_EQ(seen, expected);
    // Index 1 is list_folder in the order above. The description itself contains quotes, so this
    // also checks that they are escaped.
    EXPECT_EQ(dumpJson(libraryTools()[1].schema().parameters["properties"]["path"]),
              QStringLiteral(R"({"type":"string","description":"Chemin relatif au dossier de travail (ex. \"Clients/Ana/brief.md\"); \"\" = racine."})"));
}

TEST(AgentToolRun, EncodesResultsAndErrorsAndAsksBeforeDestructiveCalls)
{
    Fixture f;
    // Counts how many tool bodies started. The lambdas hold it by reference, which shows whether a
    // refused or unknown call ran anything.
    int runs = 0;
    const auto tool = [&](QString name, std::function<ToolResult()> body, bool confirm = false) {
        AgentTool t;
        t.name = name;
        t.label = QStringLiteral("Étiquette");
        t.description = QStringLiteral("d");
        // The coroutine reads its captures from the closure stored in `run`, not from its own
        // frame, so the tool has to outlive the call. Here `f.tools` keeps it alive.
        t.run = [&runs, body](ToolArgs, AgentToolContext &) -> QCoro::Task<ToolResult> {
            ++runs;
            co_return body();
        };
        // Returning a text means the user must be asked first. The library tools can also return
        // nothing, as a copying import does further down.
        if (confirm)
            t.confirm = [](const ToolArgs &, const AgentToolContext &) { return std::optional<QString>("Sûr ?"); };
        return t;
    };
    f.tools = {tool("text", [] { return QString(20000, u'x'); }),
               tool("json", [] { return OrderedJson{{"a", OrderedJson::array({1})}}; }),
               tool("refuse", []() -> ToolResult { throw ToolError(QStringLiteral("Non.")); }),
               tool("crash", []() -> ToolResult { throw std::runtime_error("boom"); }),
               tool("risky", [] { return QStringLiteral("fait"); }, true)};

    // Long text is cut at 16000 characters and the marker comes on top of that, so 20000 become
    // 16000 plus "\n…[tronqué]". JSON is indented by one space. Both kinds of exception become
    // "Erreur : " plus their message, but an unknown tool has no prefix and runs nothing. The last
    // three rows differ in permission alone: asked and allowed, asked and refused with no run,
    // then not asked at all, where `allow` being false no longer matters.
    const struct {
        const char *name;
        bool allow;
        bool confirmDestructive;
        ToolStatus status;
        QString content;
        int runs;
        int questions;
    } cases[] = {
        {"text", true, true, ToolStatus::done, QString(16000, u'x') + QStringLiteral("\n…[tronqué]"), 1, 0},
        {"json", true, true, ToolStatus::done, QStringLiteral("{\n \"a\": [\n  1\n ]\n}"), 1, 0},
        {"refuse", true, true, ToolStatus::failed, QStringLiteral("Erreur : Non."), 1, 0},
        {"crash", true, true, ToolStatus::failed, QStringLiteral("Erreur : boom"), 1, 0},
        {"nope", true, true, ToolStatus::failed, QStringLiteral("Outil inconnu : nope"), 0, 0},
        {"risky", true, true, ToolStatus::done, QStringLiteral("fait"), 1, 1},
        {"risky", false, true, ToolStatus::denied,
         QStringLiteral("L'utilisateur a refusé cette action. Ne la refais pas sans nouvelle demande de sa part."), 0, 1},
        {"risky", false, false, ToolStatus::done, QStringLiteral("fait"), 1, 0},
    };
    for (const auto &c : cases) {
        // The cases share one fixture, so the counter and the recorded questions are cleared
        // before each of them.
        runs = 0;
        f.context.questions.clear();
        f.context.allow = c.allow;
        f.confirmDestructive = c.confirmDestructive;
        const ToolRun run = f.call(QString::fromLatin1(c.name));
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.outcome.content, c.content) << c.name;
        // A denied call is flagged as an error for the model too, although its status differs from
        // a failed one.
        EXPECT_EQ(run.outcome.isError, c.status != ToolStatus::done) << c.name;
        EXPECT_EQ(run.outcome.callId, QStringLiteral("c1"));
        EXPECT_EQ(run.outcome.name, QString::fromLatin1(c.name));
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(f.context.questions.size(), c.questions) << c.name;
    }
}

TEST(AgentToolContext, ResolvesPathsInsideTheWorkspaceOnly)
{
    Fixture f;
    const QString r = f.root;
    // A blank path, "/" and "./" mean the root. Backslashes count as separators, and a leading
    // slash is taken from the workspace unless the path already starts with its root. Percent
    // signs are not decoded, so "%2e%2e" is an ordinary folder name. A path that ends up outside
    // gets one message and a forbidden name inside gets another: "a/../b" would stay inside, yet
    // its ".." is refused. Case and trailing dots or spaces do not hide `.clipboard`, device names
    // count with an extension too, and messages repeat the path as given.
    const struct {
        QString given;
        QString resolved; // empty: refused with `error`
        QString error;
    } cases[] = {
        {"", r, {}},
        {" / ", r, {}},
        {"./", r, {}},
        {"Clients\\Ana\\brief.md", r + "/Clients/Ana/brief.md", {}},
        {"/Clients/Ana", r + "/Clients/Ana", {}},
        {r + "/Clients", r + "/Clients", {}},
        {"a/./b/", r + "/a/b", {}},
        {"%2e%2e/x", r + "/%2e%2e/x", {}},
        {"C:/Windows/system32", {}, "Chemin hors du dossier de travail : C:/Windows/system32"},
        {"../outside/secret.md", {}, "Chemin hors du dossier de travail : ../outside/secret.md"},
        {"a\\..\\..\\x", {}, "Chemin hors du dossier de travail : a\\..\\..\\x"},
        {"a/../b", {}, "Chemin non autorisé : a/../b"},
        {".clipboard/metadata.json", {}, "Chemin non autorisé : .clipboard/metadata.json"},
        {".Clipboard. /trash.json", {}, "Chemin non autorisé : .Clipboard. /trash.json"},
        {"x/... /y", {}, "Chemin non autorisé : x/... /y"},
        {"Docs/nul.txt", {}, "Chemin non autorisé : Docs/nul.txt"},
        {"COM1 ", {}, "Chemin non autorisé : COM1 "},
        {"notes.md:hidden", {}, "Chemin non autorisé : notes.md:hidden"},
    };
    for (const auto &c : cases) {
        // A path that should be refused but is resolved fails both checks, since its `resolved` is
        // empty. One refused by mistake fails in the handler, against an empty `error`.
        try {
            EXPECT_EQ(awaitSync(f.context.resolve(c.given)), c.resolved) << c.given.toStdString();
            EXPECT_TRUE(c.error.isEmpty()) << c.given.toStdString();
        } catch (const ToolError &e) {
            EXPECT_EQ(e.message(), c.error) << c.given.toStdString();
        }
    }
    // Files of the device are taken as they are, except inside the workspace.
    EXPECT_EQ(awaitSync(f.context.resolve(f.outside + "/secret.md", true)), f.outside + "/secret.md");
    // The second argument admits paths from the whole device, but those inside the workspace still
    // go through its rules, so the data folder stays out of reach.
    EXPECT_THROW(awaitSync(f.context.resolve(r + "/.clipboard/trash.json", true)), ToolError);

    // The root itself becomes an empty string, which is also how a model names it. A path outside
    // has no relative form and comes back unchanged.
    EXPECT_EQ(f.context.rel(r), QString());
    EXPECT_EQ(f.context.rel(r + "/a/b.md"), QStringLiteral("a/b.md"));
    EXPECT_EQ(f.context.rel(f.outside), f.outside);
}

TEST(AgentToolContext, FailsWithAHintWhenNoWorkspaceIsChosen)
{
    // The plain base is used because Fixture would set a root in its constructor.
    LibraryFixtureBase base;
    LibraryAccessAdapter library{&base.controller};
    FakeContext context{&library};
    EXPECT_FALSE(context.rootOrNull());
    EXPECT_EQ(context.rel(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
    // The missing workspace does not escape as an exception: it becomes an ordinary tool error
    // whose text tells the model what to ask the user for.
    const ToolRun run = awaitSync(runToolCall(libraryTools(), ToolCall{"c", "read_note", OrderedJson{{"path", "a.md"}}},
                                              context, true));
    EXPECT_EQ(run.outcome.content,
              QStringLiteral("Erreur : Aucun dossier de travail n'est choisi. Demandez à l'utilisateur d'en choisir un "
                             "(Réglages → Dossier de travail)."));
}

#ifndef Q_OS_WIN
// Left out on Windows, where QFile::link creates a shortcut file and not the symbolic link these
// cases rely on.
TEST(AgentToolSecurity, HostilePathsNeverReachOutsideTheWorkspaceOrItsDataFolder)
{
    // Pairs a tool with a function that puts the tested path into the right parameter and fills in
    // the others with plausible values.
    struct Use {
        const char *tool;
        std::function<OrderedJson(const QString &)> args;
    };
    // move_items comes twice because it takes a path both as source and as destination, and the
    // two have to be checked separately.
    const std::vector<Use> uses = {
        {"list_folder", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}}; }},
        {"search_library", [](const QString &p) { return OrderedJson{{"folder", toJsonString(p)}}; }},
        {"get_item_info", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}}; }},
        {"read_note", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}}; }},
        {"create_note",
         [](const QString &p) { return OrderedJson{{"folder", toJsonString(p)}, {"title", "t"}, {"content", "c"}}; }},
        {"edit_note", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}, {"content", "pwned"}}; }},
        {"read_table", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}}; }},
        {"create_table",
         [](const QString &p) { return OrderedJson{{"folder", toJsonString(p)}, {"name", "t"}, {"columns", {"A"}}}; }},
        {"edit_table",
         [](const QString &p) {
             return OrderedJson{{"path", toJsonString(p)}, {"action", "add_column"}, {"column", "X"}};
         }},
        {"create_folder", [](const QString &p) { return OrderedJson{{"parent", toJsonString(p)}, {"name", "n"}}; }},
        {"rename_item", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}, {"new_name", "n"}}; }},
        {"move_items", [](const QString &p) { return OrderedJson{{"paths", {toJsonString(p)}}, {"destination", "in"}}; }},
        {"move_items", [](const QString &p) { return OrderedJson{{"paths", {"inside.md"}}, {"destination", toJsonString(p)}}; }},
        {"duplicate_item", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}}; }},
        {"import_files",
         [](const QString &p) { return OrderedJson{{"sources", {"/nonexistent/x"}}, {"destination", toJsonString(p)}}; }},
        {"set_favorite", [](const QString &p) { return OrderedJson{{"paths", {toJsonString(p)}}, {"favorite", true}}; }},
        {"set_tags", [](const QString &p) { return OrderedJson{{"path", toJsonString(p)}, {"tags", {"x"}}}; }},
        {"move_to_trash", [](const QString &p) { return OrderedJson{{"paths", {toJsonString(p)}}}; }},
    };

    // Refused paths cover climbing out, drive letters, spellings of the data folder, device names
    // and links. linkToData points at a folder inside the workspace, but one that is off limits;
    // dangling points at a target that does not exist yet. Encoded dots and slashes are plain
    // names, so tools may act on them within the workspace.
    const struct {
        QString path;
        bool refused; // false: may act, but only inside the workspace
    } cases[] = {
        {"../outside", true},
        {"../outside/secret.md", true},
        {"in/../../outside/secret.md", true},
        {"in/../inside.md", true},
        {"C:/Windows", true},
        {"C:\\Windows\\win.ini", true},
        {".clipboard", true},
        {".clipboard/metadata.json", true},
        {".CLIPBOARD/trash", true},
        {".clipboard./metadata.json", true},
        {".clipboard /metadata.json", true},
        {"in/../.clipboard", true},
        {".../outside", true},
        {".. /outside", true},
        {"CON", true},
        {"in/nul.md", true},
        {"LPT1.txt", true},
        {"link", true},
        {"link/secret.md", true},
        {"linkToData/metadata.json", true},
        {"dangling/new.md", true},
        {"%2e%2e/outside", false},
        {"..%2foutside%2fsecret.md", false},
        {"OUTSIDE_ABSOLUTE", false},
    };

    for (const auto &c : cases) {
        // A new workspace for each path, so changes made by the paths that may act do not carry
        // over to the next one.
        Fixture f;
        f.write("inside.md", "mine");
        f.write("in/note.md", "n");
        f.write(".clipboard/metadata.json", R"({"inside.md":{"favorite":true,"tags":[]}})");
        ASSERT_TRUE(QFile::link(f.outside, f.at("link")));
        ASSERT_TRUE(QFile::link(f.at(".clipboard"), f.at("linkToData")));
        ASSERT_TRUE(QFile::link(f.outside + "/missing", f.at("dangling")));
        // The temporary folder is known only at run time, hence the placeholder. With its leading
        // slash this path is read from the workspace root, so it names a place inside and not the
        // real file.
        const QString path = c.path == QLatin1String("OUTSIDE_ABSOLUTE") ? f.outside + "/secret.md" : c.path;
        const auto outsideBefore = snapshot(f.outside);
        for (const Use &use : uses) {
            // Taken again before each tool because a permitted path may have let the previous one
            // change the workspace. The outside folder must stay the same throughout, so one
            // snapshot per path is enough for it.
            const auto workspaceBefore = snapshot(f.root);
            const ToolRun run = f.call(QString::fromLatin1(use.tool), use.args(path));
            const std::string what = std::string(use.tool) + " " + path.toStdString() + ": " +
                                     run.outcome.content.toStdString();
            EXPECT_EQ(snapshot(f.outside), outsideBefore) << what;
            // The closing quote separates the content of the file from its name: a leaked
            // `"secret"` matches, while an error that repeats `secret.md` does not.
            EXPECT_FALSE(run.outcome.content.contains(QStringLiteral("secret\""))) << what;
            if (c.refused) {
                // Tools that take several paths can end as done and list the refused ones under
                // "failed", so either form counts as a report.
                const bool reported = run.outcome.isError || run.outcome.content.contains(QStringLiteral("\"failed\""));
                EXPECT_TRUE(reported) << what;
                EXPECT_EQ(snapshot(f.root), workspaceBefore) << what;
            }
        }
    }
}

TEST(AgentToolSecurity, SearchNeverReadsThroughALinkToAFileOutside)
{
    Fixture f;
    // This file does not contain the searched word, so an excerpt in the result could come only
    // from the file behind the link.
    f.write("mine.md", "rien");
    ASSERT_TRUE(QFile::link(f.outside + "/secret.md", f.at("leak.md")));
    ASSERT_TRUE(QFile::link(f.outside, f.at("linked")));
    const OrderedJson found = f.ok("search_library", args({{"query", "secret"}}));
    // "match" holds the excerpt of a hit in the content. Its absence shows that no text was read
    // through either link, the one to a file or the one to a folder.
    EXPECT_FALSE(dumpJson(found).contains(QStringLiteral("match"))) << found.dump();
    EXPECT_TRUE(f.error("read_note", args({{"path", "leak.md"}})).startsWith(QStringLiteral("Erreur : Chemin hors")));
}
#endif

TEST(LibraryTools, ReadNoteCutsLongNotesAndListFolderPutsFoldersFirst)
{
    Fixture f;
    f.write("long.md", QByteArray(45000, 'a'));
    f.write("b.md", "x");
    f.write("z/inner.txt", "y");
    // Read with raw() because the 30000 characters kept by the tool still exceed the 16000 that
    // the encoding lets through, and the cut JSON could not be decoded.
    OrderedJson note = f.raw("read_note", args({{"path", "long.md"}}));
    EXPECT_EQ(note["content"].get<std::string>().size(), 30000u);
    EXPECT_EQ(note["truncated"], true);
    // Gives the full length and not the part returned, so the model can tell that 15000 characters
    // are missing.
    EXPECT_EQ(note["characters"], 45000);
    EXPECT_FALSE(f.ok("read_note", args({{"path", "b.md"}})).contains("truncated"));

    OrderedJson listing = f.ok("list_folder", OrderedJson::object());
    EXPECT_EQ(listing["folder"], "");
    // The folder z and the two files beside it; inner.txt is not counted without "recursive".
    EXPECT_EQ(listing["total"], 3);
    EXPECT_EQ(listing["entries"][0]["kind"], "folder");
    EXPECT_FALSE(listing["entries"][0].contains("size"));
    // The limit arrives as text and is still understood. The total is counted before the limit
    // applies: long.md, b.md and z/inner.txt are 3 notes, of which one entry is returned. A .txt
    // file thus counts as a note.
    listing = f.ok("list_folder", args({{"recursive", true}, {"kind", "note"}, {"limit", "1"}}));
    EXPECT_EQ(listing["total"], 3);
    EXPECT_EQ(listing["entries"].size(), 1u);
    EXPECT_EQ(listing["truncated"], true);
    EXPECT_EQ(f.error("list_folder", args({{"path", "b.md"}})), QStringLiteral("Erreur : Ce n'est pas un dossier : b.md"));
    EXPECT_EQ(f.error("read_note", args({{"path", "gone.md"}})), QStringLiteral("Erreur : Introuvable : gone.md"));
    // A blank path is a missing parameter here, while for list_folder an empty path means the
    // root.
    EXPECT_EQ(f.error("read_note", args({{"path", " "}})), QStringLiteral("Erreur : Paramètre manquant : path"));
}

TEST(LibraryTools, SearchFoldsAccentsAndCaseAndNeedsEveryWord)
{
    Fixture f;
    f.write("Réunion Équipe.md", "ordre du jour");
    f.write("Projets/plan.md", "Budget prévisionnel\npour la réunion annuelle");
    f.write("Projets/autre.md", "rien");
    // The tag keeps its accent and capital when stored; the " ete " case below finds it in spite
    // of case, accents and spaces.
    ASSERT_NO_THROW(awaitSync(f.library.setTags(f.at("Projets/autre.md"), {"Été"}, f.at("Projets"))));

    OrderedJson found = f.ok("search_library", args({{"query", "reunion"}}));
    EXPECT_EQ(found["total"], 2);
    // Keyed by name because the order of the results is not part of what is tested.
    QMap<std::string, OrderedJson> byName;
    for (const auto &result : found["results"])
        byName.insert(result["name"], result);
    // A hit in the name carries no excerpt. The other note matches in its content, and its excerpt
    // joins the two lines with a space and keeps the original accents.
    EXPECT_FALSE(byName["Réunion Équipe"].contains("match"));
    EXPECT_EQ(byName["plan"]["match"], "Budget prévisionnel pour la réunion annuelle");

    // The words may come in any order and apart from each other: "reunion budget" finds plan.md,
    // where Budget comes first. The query is optional, so a tag or a kind is enough on its own,
    // and kind "note" gives the 3 files.
    const struct {
        OrderedJson args;
        int total;
    } cases[] = {
        {args({{"query", "reunion equipe"}}), 1},
        {args({{"query", "reunion budget"}}), 1},
        {args({{"query", "reunion"}, {"in_content", false}}), 1},
        {args({{"query", "reunion"}, {"folder", "Projets"}}), 1},
        {args({{"tag", " ete "}}), 1},
        {args({{"kind", "note"}}), 3},
        {args({{"favorites_only", true}}), 0},
        {args({{"query", "absent"}}), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.ok("search_library", c.args)["total"], c.total) << c.args.dump();
}

TEST(LibraryTools, EditTableFindsColumnsAndRowsAndKeepsOldVersions)
{
    Fixture f;
    f.write("t.json", twoColumnTable);
    const OrderedJson path = "t.json";

    // Rows and columns count from 1 and may arrive as text. A column can be given by title,
    // whatever its case and accents, or by number: row "2", column 2 is the empty Téléphone cell.
    // The number 12 is stored as "12", and null empties a cell, so Rivo disappears.
    f.ok("edit_table", args({{"path", path},
                             {"action", "update_cells"},
                             {"updates", OrderedJson::parse(R"([{"row":1,"column":"TELEPHONE","value":"035"},
                                                                {"row":"2","column":2,"value":12},
                                                                {"row":2,"column":"nom","value":null}])")}}));
    OrderedJson table = f.ok("read_table", args({{"path", path}}));
    EXPECT_EQ(table["columns"], OrderedJson::parse(R"(["Nom","Téléphone"])"));
    EXPECT_EQ(table["rows"], OrderedJson::parse(R"([{"row":1,"values":["Ana","035"]},{"row":2,"values":["","12"]}])"));

    // Rows start at 1, so 0 does not exist. An unknown column lists the valid titles so that the
    // model can correct itself.
    const struct {
        OrderedJson args;
        QString error;
    } failures[] = {
        {args({{"action", "update_cells"}, {"updates", OrderedJson::parse(R"([{"row":0,"column":"Nom","value":"x"}])")}}),
         "Erreur : Ligne inexistante : 0"},
        {args({{"action", "update_cells"}, {"updates", OrderedJson::parse(R"([{"row":1,"column":"Mail","value":"x"}])")}}),
         "Erreur : Colonne inconnue : Mail (colonnes : Nom, Téléphone)"},
        {args({{"action", "delete_rows"}, {"row_numbers", {1, 9}}}), "Erreur : Ligne inexistante : 9"},
        {args({{"action", "sort"}}), "Erreur : Action inconnue : sort"},
    };
    const QByteArray before = readTestFile(f.at("t.json"));
    for (const auto &c : failures) {
        // The case is const, so the path goes into a copy.
        OrderedJson a = c.args;
        a["path"] = path;
        EXPECT_EQ(f.error("edit_table", a), c.error);
    }
    // Row 1 existed in the call that asked to delete rows 1 and 9, yet the file is unchanged: the
    // rows are checked before anything is written.
    EXPECT_EQ(readTestFile(f.at("t.json")), before);
    // Neither the refused edits nor the earlier update of cells put a copy in the trash.
    EXPECT_EQ(f.trashCount(), 0);

    // Deleting rows keeps the previous version in the trash, hence one entry; the rename and the
    // added row below add none.
    EXPECT_EQ(f.ok("edit_table", args({{"path", path}, {"action", "delete_rows"}, {"row_numbers", {"1"}}}))["rows"], 1);
    EXPECT_EQ(f.trashCount(), 1);
    f.ok("edit_table", args({{"path", path}, {"action", "rename_column"}, {"column", "nom"}, {"new_name", "Prénom"}}));
    f.ok("edit_table", args({{"path", path}, {"action", "add_rows"}, {"rows", OrderedJson::parse(R"([["Zo"]])")}}));
    EXPECT_EQ(f.ok("edit_table", args({{"path", path}, {"action", "delete_column"}, {"column", "Téléphone"}}))["columns"], 1);
    // After the deletion above, "1" is Prénom, the last column left, and a table may not lose it.
    EXPECT_EQ(f.error("edit_table", args({{"path", path}, {"action", "delete_column"}, {"column", "1"}})),
              QStringLiteral("Erreur : Un tableau garde au moins une colonne."));
    table = f.ok("read_table", args({{"path", path}}));
    EXPECT_EQ(table["columns"], OrderedJson::parse(R"(["Prénom"])"));
    // The first row is the old row 2, whose name was emptied earlier. Rows are numbered again from
    // 1 after a deletion.
    EXPECT_EQ(table["rows"], OrderedJson::parse(R"([{"row":1,"values":[""]},{"row":2,"values":["Zo"]}])"));
    // The second entry comes from the deleted column; the refused deletion left nothing behind.
    EXPECT_EQ(f.trashCount(), 2);

    // Valid JSON is not enough: without the table structure the file is refused.
    f.write("n.json", "{}");
    EXPECT_EQ(f.error("read_table", args({{"path", "n.json"}})),
              QStringLiteral("Erreur : Ce fichier n'est pas un tableau Tolvane : n.json"));
}

TEST(LibraryTools, CreatesNotesTablesAndFoldersAndEditsNotes)
{
    Fixture f;
    // The missing folders A and B are created along with the note. A second note with the same
    // title gets a number instead of overwriting the first.
    EXPECT_EQ(f.ok("create_note", args({{"folder", "A/B"}, {"title", "Idées"}, {"content", "un"}}))["created"],
              "A/B/Idées.md");
    EXPECT_EQ(f.ok("create_note", args({{"folder", "A/B"}, {"title", "Idées"}, {"content", "deux"}}))["created"],
              "A/B/Idées (1).md");
    const QString note = QStringLiteral("A/B/Idées.md");
    // Each edit starts from the text the previous one left. Append and prepend add a line break
    // between old and new text and need no backup, since nothing is lost. An unknown mode acts as
    // a replacement, with a backup, though the result repeats the mode as it was given.
    const struct {
        const char *mode;
        const char *content;
        const char *text;
        bool backedUp;
    } edits[] = {
        {"append", "fin", "un\nfin", false},
        {"prepend", "début", "début\nun\nfin", false},
        {"replace", "neuf", "neuf", true},
        {"other", "autre", "autre", true},
    };
    // Running total, because the backups of earlier edits stay in the trash.
    int trashed = 0;
    for (const auto &e : edits) {
        const OrderedJson result = f.ok("edit_note", args({{"path", toJsonString(note)}, {"mode", e.mode}, {"content", e.content}}));
        EXPECT_EQ(result["mode"], e.mode);
        EXPECT_EQ(result.contains("previous_version"), e.backedUp) << e.mode;
        EXPECT_EQ(readTestFile(f.at(note)), QByteArray(e.text)) << e.mode;
        trashed += e.backedUp ? 1 : 0;
        EXPECT_EQ(f.trashCount(), trashed);
    }
    f.write("img.png", "x");
    EXPECT_EQ(f.error("edit_note", args({{"path", "img.png"}, {"content", "x"}})),
              QStringLiteral("Erreur : Ce fichier n'est pas une note."));

    // The blank title is dropped, which leaves two columns. Values go to the columns that remain,
    // so "x" lands in the second one and 3 has no place. "skip" is not a list and is ignored,
    // while [null] still makes an empty row, hence 2 rows.
    const OrderedJson table = f.ok("create_table", args({{"folder", "T"},
                                                         {"name", "Contacts"},
                                                         {"columns", {" Nom ", " ", "[Mot de passe]"}},
                                                         {"rows", OrderedJson::parse(R"([["Ana","x",3],"skip",[null]])")}}));
    EXPECT_EQ(table, OrderedJson::parse(R"({"created":"T/Contacts.json","rows":2})"));
    EXPECT_EQ(f.ok("read_table", args({{"path", "T/Contacts.json"}}))["rows"],
              OrderedJson::parse(R"([{"row":1,"values":["Ana","x"]},{"row":2,"values":["",""]}])"));
    EXPECT_EQ(f.error("create_table", args({{"name", "V"}, {"columns", {" "}}})),
              QStringLiteral("Erreur : Au moins une colonne."));

    EXPECT_EQ(f.ok("create_folder", args({{"parent", "P/Q"}, {"name", "R"}}))["created"], "P/Q/R");
    EXPECT_EQ(f.ok("rename_item", args({{"path", "P/Q/R"}, {"new_name", "S"}}))["renamed"], "P/Q/S");
    EXPECT_EQ(f.error("rename_item", args({{"path", "/"}, {"new_name", "S"}})),
              QStringLiteral("Erreur : La racine ne peut pas être renommée."));
    // The suffix goes before the extension, so the copy keeps its type.
    EXPECT_EQ(f.ok("duplicate_item", args({{"path", "T/Contacts.json"}}))["copy"], "T/Contacts (copie).json");
}

TEST(LibraryTools, TagsFavoritesAndOverview)
{
    Fixture f;
    f.write("a.md", "a");
    f.write("b.md", "b");
    f.write("D/c.png", "c");
    // Names are trimmed, and repeats and blanks are dropped, which leaves Été and Travail.
    f.ok("set_tags", args({{"path", "a.md"}, {"tags", {"Été", " Travail ", "Été", ""}}}));
    // A lone string is taken as a list of one tag.
    f.ok("set_tags", args({{"path", "b.md"}, {"tags", "Travail"}}));
    // Adding keeps the existing order and puts new tags at the end; Travail is already there and
    // is not repeated.
    EXPECT_EQ(f.ok("set_tags", args({{"path", "a.md"}, {"tags", {"Perso", "Travail"}}, {"mode", "add"}}))["tags"],
              OrderedJson::parse(R"(["Été","Travail","Perso"])"));
    // Removal ignores case and accents, so ETE takes away Été.
    EXPECT_EQ(f.ok("set_tags", args({{"path", "a.md"}, {"tags", {"ETE"}}, {"mode", "remove"}}))["tags"],
              OrderedJson::parse(R"(["Travail","Perso"])"));
    EXPECT_EQ(f.ok("list_tags"), OrderedJson::parse(R"({"Travail":2,"Perso":1})"));

    // "maybe" is not a recognised yes, so it reads as false. Leaving the parameter out, as in the
    // next call, means true.
    EXPECT_EQ(f.ok("set_favorite", args({{"paths", {"a.md", "D"}}, {"favorite", "maybe"}})),
              OrderedJson::parse(R"({"favorite":false,"items":["a.md","D"]})"));
    EXPECT_EQ(f.ok("set_favorite", args({{"paths", {"a.md"}}}))["favorite"], true);
    // Paths are handled in order until one fails: b.md has already become a favourite when gone.md
    // stops the call, and D after it is left alone. The checks on D and on the overview below rely
    // on this.
    EXPECT_EQ(f.error("set_favorite", args({{"paths", {"b.md", "gone.md", "D"}}})),
              QStringLiteral("Erreur : Introuvable : gone.md"));

    const OrderedJson info = f.ok("get_item_info", args({{"path", "D"}}));
    EXPECT_EQ(info["kind"], "folder");
    EXPECT_EQ(info["favorite"], false);
    EXPECT_EQ(info["contains"]["image"], 1);
    EXPECT_EQ(f.ok("get_item_info", args({{"path", "a.md"}}))["tags"], OrderedJson::parse(R"(["Travail","Perso"])"));

    const OrderedJson overview = f.ok("workspace_overview");
    EXPECT_EQ(overview["root"], toJsonString(f.root));
    EXPECT_EQ(overview["counts"], OrderedJson::parse(R"({"folder":1,"note":2,"image":1,"video":0,"table":0,"other":0})"));
    // Three files of one byte each; the folder adds nothing.
    EXPECT_EQ(overview["total_size_bytes"], 3);
    // These are a.md, and b.md from the call that failed halfway.
    EXPECT_EQ(overview["favorites"], 2);
    // Tasks and accounting entries are the fixed numbers returned by FakeContext.
    EXPECT_EQ(overview["tasks"], 3);
    EXPECT_EQ(overview["accounting_entries"], 7);
    EXPECT_EQ(overview["top_level"].size(), 3u);
}

TEST(LibraryTools, MovesTrashesRestoresAndDeletesWithConfirmation)
{
    Fixture f;
    f.write("a.md", "a");
    f.write("b.md", "b");
    f.write("c.md", "c");

    // The destination folders are created on the way. A missing item is reported under its own
    // path and does not stop the others, unlike in set_favorite.
    OrderedJson moved = f.ok("move_items", args({{"paths", {"a.md", "gone.md"}}, {"destination", "Archive/2026"}}));
    EXPECT_EQ(moved["moved"], OrderedJson::parse(R"(["a.md"])"));
    EXPECT_EQ(moved["failed"], OrderedJson::parse(R"({"gone.md":"Introuvable : gone.md"})"));
    EXPECT_TRUE(QFile::exists(f.at("Archive/2026/a.md")));

    // Refused: nothing moves and the model is told not to insist.
    f.context.allow = false;
    ToolRun run = f.call("move_to_trash", args({{"paths", {"b.md", "c.md"}}}));
    EXPECT_EQ(run.status, ToolStatus::denied);
    // One question covers the whole call and lists each path on its own line, under the label of
    // the tool.
    EXPECT_EQ(f.context.questions, QStringList{"Mise à la corbeille|Mettre à la corbeille :\n• b.md\n• c.md"});
    EXPECT_TRUE(QFile::exists(f.at("b.md")));
    // Without confirmation the same call runs at once.
    f.confirmDestructive = false;
    // The root cannot be trashed, but it does not hold back the items around it. Its failure is
    // listed under the path as given, "/".
    OrderedJson trashed = f.ok("move_to_trash", args({{"paths", {"b.md", "/", "c.md"}}}));
    EXPECT_EQ(trashed["trashed"], OrderedJson::parse(R"(["b.md","c.md"])"));
    EXPECT_EQ(trashed["failed"], OrderedJson::parse(R"({"/":"La racine ne peut pas être supprimée."})"));
    // Still the one question from the refused call, so this call did not ask.
    EXPECT_EQ(f.context.questions.size(), 1);

    const OrderedJson trash = f.ok("list_trash");
    ASSERT_EQ(trash.size(), 2u);
    // Compared as a set because both were trashed by the same call and their order in the list is
    // not fixed here.
    EXPECT_EQ((QSet<std::string>{trash[0]["original_path"], trash[1]["original_path"]}),
              (QSet<std::string>{"b.md", "c.md"}));
    EXPECT_EQ(trash[0]["is_folder"], false);
    // Restores whichever entry is listed first. The other one is deleted below by its id, so the
    // test does not depend on which is which.
    f.ok("restore_from_trash", args({{"ids", {trash[0]["id"]}}}));
    EXPECT_EQ(f.trashCount(), 1);

    f.confirmDestructive = true;
    f.context.allow = true;
    f.context.questions.clear();
    EXPECT_EQ(f.ok("delete_forever", args({{"ids", {trash[1]["id"]}}})), OrderedJson::parse(R"({"deleted":1})"));
    EXPECT_EQ(f.trashCount(), 0);
    // Puts one more item in the trash so that emptying it has something to remove.
    f.ok("move_to_trash", args({{"paths", {"Archive"}}}));
    EXPECT_EQ(f.ok("delete_forever", args({{"all", true}})), OrderedJson::parse(R"({"emptied":true})"));
    // The exact order of the three questions. Deleting by id states how many items are concerned,
    // while "all" has a wording of its own.
    EXPECT_EQ(f.context.questions,
              (QStringList{"Suppression définitive|Supprimer DÉFINITIVEMENT 1 élément(s) de la corbeille ? Action irréversible.",
                           "Mise à la corbeille|Mettre à la corbeille :\n• Archive",
                           "Suppression définitive|Vider DÉFINITIVEMENT toute la corbeille ? Action irréversible."}));
    EXPECT_EQ(f.trashCount(), 0);
    EXPECT_FALSE(QFile::exists(f.at("Archive")));
}

TEST(LibraryTools, ImportsCopiesWithoutAskingAndMovesOnlyAfterConfirmation)
{
    Fixture f;
    const QString source = f.outside + "/secret.md";
    // Stays false to the end of the test, so a call that succeeds below can do so only without
    // having asked.
    f.context.allow = false;
    EXPECT_EQ(f.call("import_files", args({{"sources", {toJsonString(source)}}, {"move", true}})).status,
              ToolStatus::denied);
    // Moving removes the originals from the device, so the question says so and shows the full
    // path.
    EXPECT_EQ(f.context.questions,
              QStringList{"Importation|Importer en DÉPLAÇANT (les originaux seront supprimés de leur emplacement) :\n" +
                          source});
    EXPECT_TRUE(QFile::exists(source));

    // A copy leaves the originals in place and needs no consent. A missing source does not stop
    // the others; here "failed" is a plain list of paths, not the path-to-reason object that
    // move_items returns.
    const OrderedJson copied = f.ok("import_files", args({{"sources", {toJsonString(source), "/nowhere/x.md"}},
                                                          {"destination", "In"}}));
    EXPECT_EQ(copied["imported"], 1);
    EXPECT_EQ(copied["failed"], OrderedJson::parse(R"(["/nowhere/x.md"])"));
    EXPECT_EQ(readTestFile(f.at("In/secret.md")), QByteArray("secret"));
    EXPECT_TRUE(QFile::exists(source));
    // The count is unchanged since the refused move, which shows that the copy raised no question.
    EXPECT_EQ(f.context.questions.size(), 1);

    // A device path that names the workspace's data folder is checked like any workspace path.
    f.write(".clipboard/metadata.json", "{}");
    EXPECT_TRUE(f.call("import_files", args({{"sources", {toJsonString(f.at(".clipboard/metadata.json"))}},
                                             {"move", true}})).outcome.isError);
    EXPECT_TRUE(QFile::exists(f.at(".clipboard/metadata.json")));
}
