/*
 * Calls the assistant's tools by name with JSON arguments through AgentFixture, then checks both
 * the reply and the effect it left behind: recorded routes, saved settings, clipboard text or
 * shared files. The fixture's result() gives the tool's JSON, while outcome() gives its text,
 * which is how the refusals starting with "Erreur : " are read. The ask_user test takes a longer
 * path: a scripted model reply raises a question in the chat controller, and the test answers it
 * or stops. The recorded lists belong to the fixture, so a test that makes several calls clears
 * them or counts on from the earlier ones.
 */
#include "features/assistant/application/tools/all_tools.h"
#include "features/assistant/application/tools/library_tools.h"

#include "support/agent_fixture.h"
#include "support/eventually.h"
#include "support/files.h"

#include <QUrl>

namespace {

// A missing key and a value that is not a string both give an empty QString, so a comparison with
// "" cannot tell them from a real empty string.
QString text(const OrderedJson &json, const char *key)
{
    return json.contains(key) && json[key].is_string() ? fromJsonString(json[key]) : QString();
}

// Slashes and ampersands are escaped too, so a whole path fits in one query value: "/Clients/brief
// & co.md" becomes "%2FClients%2Fbrief%20%26%20co.md".
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

TEST(AgentAppTools, TheFullListFollowsTheLibraryToolsInGroupOrder)
{
    QStringList names;
    for (const AgentTool &tool : allAgentTools())
        names.append(tool.name);
    QStringList library;
    for (const AgentTool &tool : libraryTools())
        library.append(tool.name);
    // The library tools must form the exact start of the full list; the next check pins the names
    // and order of everything after them.
    EXPECT_EQ(names.mid(0, library.size()), library);
    EXPECT_EQ(names.mid(library.size()),
              (QStringList{"blanqo_inspect", "blanqo_clean", "list_tasks", "get_task", "create_task", "update_task",
                           "delete_task", "list_transactions", "accounting_summary", "add_transaction",
                           "update_transaction", "delete_transaction", "mobile_money_fees", "list_fee_tariffs",
                           "ask_user", "open_item", "open_screen", "get_settings", "update_settings",
                           "copy_to_clipboard", "share", "fetch_web_page"}));
    // A set drops repeats, so the two sizes agree only when no name occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "names are unique";
}

TEST(AgentAppTools, AskUserGoesThroughTheConversationsQuestion)
{
    AgentFixture f;
    AssistantChatController &chat = f.controllerForChat();
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered);
        // The first scripted reply makes the model call ask_user; the second is the closing text
        // for after the tool has its answer.
        f.server.enqueue(llm_scripts::reply(
            LlmProtocol::openai, {},
            {{"q", "ask_user",
              js(R"({"question":"Où ranger ?","options":[" Copie ","","Remplacer","a","b","c","d","e"]})")}}));
        f.server.enqueue(llm_scripts::reply(LlmProtocol::openai, {"Bien."}));
        chat.submit("Nettoie");
        // The question arrives asynchronously, so reading the last chat item before this wait
        // could pick up something else.
        ASSERT_TRUE(eventually([&] { return chat.awaitingAnswer(); }));
        const ChatItem question = chat.state().items.last();
        EXPECT_EQ(question.text, "Où ranger ?");
        // Options are trimmed, blank ones dropped and the rest cut to six: eight come in, the
        // empty one goes, and "e" is the seventh left, so it is lost.
        EXPECT_EQ(question.options, (QStringList{"Copie", "Remplacer", "a", "b", "c", "d"}));
        if (answered)
            chat.answer("Copie");
        else
            chat.stop();
        ASSERT_TRUE(eventually([&] { return !chat.busy(); }));
        // One chat serves both rounds, so the search runs from the end to reach the newest tool
        // item instead of the first round's.
        const auto tool = std::find_if(chat.state().items.rbegin(), chat.state().items.rend(),
                                       [](const ChatItem &item) { return item.kind == ChatItemKind::tool; });
        ASSERT_NE(tool, chat.state().items.rend());
        const auto result = parseJson(tool->result.value_or(QString()).toUtf8());
        ASSERT_TRUE(result);
        // Stopping still gives the tool a result: a null answer with a note, which cannot be
        // confused with an answer the user typed.
        EXPECT_EQ(*result, answered ? js(R"({"answer":"Copie"})")
                                    : js(R"({"answer":null,"note":"Pas de réponse : l'utilisateur a arrêté."})"));
    }
}

TEST(AgentAppTools, OpenItemAndOpenScreenNavigate)
{
    AgentFixture f;
    ASSERT_TRUE(writeTestFile(f.root + "/Clients/brief & co.md", "# Brief"));
    ASSERT_TRUE(writeTestFile(f.root + "/Clients/photo.jpg", "x"));
    // A folder, a Markdown note and an image each lead to a different route and are pushed;
    // open_screen routes are not. The optional query or task id is added only when it is given.
    const struct {
        const char *tool;
        const char *args;
        QString route;
        bool push;
    } cases[] = {
        {"open_item", R"({"path":"Clients"})", "/browse?path=" + encoded(f.root + "/Clients"), true},
        {"open_item", R"({"path":"Clients/brief & co.md"})", "/note?path=" + encoded(f.root + "/Clients/brief & co.md"),
         true},
        {"open_item", R"({"path":"Clients/photo.jpg"})", "/preview?path=" + encoded(f.root + "/Clients/photo.jpg"), true},
        {"open_screen", R"({"screen":"search","query":"robe rouge"})", "/search?q=robe%20rouge", false},
        {"open_screen", R"({"screen":"search"})", "/search", false},
        {"open_screen", R"({"screen":"tasks","task_id":"t-1"})", "/task/edit?id=t-1", false},
        {"open_screen", R"({"screen":"tasks"})", "/task", false},
        {"open_screen", R"({"screen":"home"})", "/", false},
        {"open_screen", R"({"screen":"fees"})", "/fees", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        // Clearing first lets each case require exactly one navigation of its own.
        f.routes.clear();
        f.result(c.tool, js(c.args));
        ASSERT_EQ(f.routes.size(), 1);
        EXPECT_EQ(f.routes[0].first, c.route);
        EXPECT_EQ(f.routes[0].second, c.push);
    }
    f.routes.clear();
    EXPECT_EQ(f.outcome("open_item", js(R"({"path":"Clients/absent.md"})")), "Erreur : Introuvable : Clients/absent.md");
    EXPECT_EQ(f.outcome("open_screen", js(R"({"screen":"library"})")), "Erreur : Écran inconnu : library");
    // A missing file or an unknown screen must fail before any navigation is recorded.
    EXPECT_TRUE(f.routes.isEmpty());
}

TEST(AgentAppTools, SettingsAreReadAndChangedThroughTheController)
{
    AgentFixture f;
    const OrderedJson before = f.result("get_settings", OrderedJson::object());
    EXPECT_EQ(text(before, "note_separator"), "\n\n");
    EXPECT_EQ(text(before, "workspace"), f.root);
    EXPECT_EQ(text(before, "theme"), "system");

    const OrderedJson changed =
        f.result("update_settings", js(R"({"theme":"dark","view_mode":"list","language":"en","note_separator":"***"})"));
    // JSON arrays compare in order, so the changed names have to come back in this sequence.
    EXPECT_EQ(changed["changed"], js(R"(["theme","view_mode","language","note_separator"])"));
    EXPECT_EQ(f.settings.themeModeName(), "dark");
    EXPECT_EQ(f.settings.viewModeName(), "list");
    EXPECT_EQ(f.settings.languageCode(), "en");
    EXPECT_EQ(f.settings.noteSeparatorText(), "***");
    // Reading the file back shows that the change reached the disk and not just the controller's
    // memory.
    const QString saved = readTestFile(f.settings.filePath());
    EXPECT_TRUE(saved.contains("dark") && saved.contains("***")) << saved.toStdString();

    // A blank separator is a real change that turns the separator off, while an empty theme counts
    // as not given and is left out of the list.
    EXPECT_EQ(f.result("update_settings", js(R"({"note_separator":" ","theme":""})"))["changed"],
              js(R"(["note_separator"])"));
    EXPECT_FALSE(f.settings.hasNoteSeparator());
    // Values are case-sensitive, and all are checked before one is applied: "grid" is valid here,
    // yet the view mode stays "list" because "Dark" is refused.
    EXPECT_EQ(f.outcome("update_settings", js(R"({"theme":"Dark","view_mode":"grid"})")),
              "Erreur : Valeur inconnue : Dark (attendu : system, light, dark)");
    EXPECT_EQ(f.settings.viewModeName(), "list") << "nothing changes when a value is refused";
}

TEST(AgentAppTools, ClipboardAndShareReachTheirServices)
{
    AgentFixture f;
    // The count is in characters, not bytes: 8 + 1 + 10 + 1 + 1 = 21, although the last sign takes
    // three bytes in UTF-8.
    EXPECT_EQ(f.result("copy_to_clipboard", js(R"({"text":"Nouvelle collection ✨"})"))["copied_characters"], 21);
    EXPECT_EQ(f.clipboard, "Nouvelle collection ✨");

    ASSERT_TRUE(writeTestFile(f.root + "/a.jpg", "x"));
    ASSERT_TRUE(writeTestFile(f.root + "/b.mp4", "x"));
    EXPECT_EQ(f.result("share", js(R"({"text":"Promo","paths":["a.jpg"]})")), js(R"({"outcome":"success"})"));
    ASSERT_EQ(f.gateway->shared.size(), 1);
    // The gateway receives the text first, then the path made absolute from the workspace-relative
    // one.
    EXPECT_EQ(f.gateway->shared[0], (QStringList{"Promo", f.root + "/a.jpg"}));
    // Mixing images and videos is reported as a normal result with advice in its note, not as an
    // error.
    EXPECT_EQ(f.result("share", js(R"({"paths":["a.jpg","b.mp4"]})")),
              js(R"({"outcome":"mixedMediaNeedsChoice",
                     "note":"Images et vidéos ne partent pas ensemble : partager les images, puis les vidéos."})"));
    EXPECT_EQ(f.outcome("share", js(R"({"paths":["../x.jpg"]})")), "Erreur : Chemin hors du dossier de travail : ../x.jpg");
    // The count is still 1, so neither the mixed selection nor the path outside the workspace
    // reached the gateway.
    EXPECT_EQ(f.gateway->shared.size(), 1);
}
