/*
 * Runs the fetch_web_page tool against a test server that replays queued responses in order,
 * whatever path is asked, so each test enqueues its replies before the call that uses them. Most
 * tests go through AgentFixture, which takes the user's message along with the call; an address
 * written there can be read without a question. One test calls fetchWebPage and the tool's run
 * directly to see the limit of each layer. Errors are compared as full French texts, so rewording
 * one breaks these tests.
 */
#include "features/assistant/application/tools/all_tools.h"
#include "features/assistant/application/tools/web_page.h"

#include "support/agent_fixture.h"

namespace {

using Response = SseTestServer::Response;

// A missing or non-string key gives an empty string, so it shows up as a text mismatch. contains()
// has to come first: json is const here, and operator[] cannot add an absent key to it.
QString text(const OrderedJson &json, const char *key)
{
    return json.contains(key) && json[key].is_string() ? fromJsonString(json[key]) : QString();
}

// Each extra header must bring its own trailing CRLF, because content-length follows it directly.
// The length is the byte size, so accented UTF-8 text is still framed correctly.
Response page(int status, const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return {{{SseTestServer::statusLine(status) + "content-type: text/html; charset=utf-8\r\n" + extraHeaders
                  + "content-length: " + QByteArray::number(body.size()) + "\r\nconnection: close\r\n\r\n" + body,
              0}},
            SseTestServer::Ending::close};
}

// A context without screen: every question is allowed.
class PlainContext : public AgentToolContext {
public:
    PlainContext() : AgentToolContext(nullptr) {}
    QCoro::Task<bool> confirm(QString, QString) override { co_return true; }
    void navigate(QString, bool) override {}
    QCoro::Task<std::optional<QString>> ask(QString, QStringList) override { co_return std::nullopt; }
    QCoro::Task<int> taskCount() override { co_return 0; }
    QCoro::Task<int> ledgerEntryCount() override { co_return 0; }
};

// The location goes out as given: it may be relative, like "/boucle", or name another scheme.
Response redirect(const QByteArray &location)
{
    return page(302, {}, "location: " + location + "\r\n");
}

} // namespace

TEST(AgentWebTools, HtmlBecomesText)
{
    // The space after a newline, as in "Un\n Deux", is part of the expected result. Runs of spaces
    // and tabs shrink to one space and longer runs of newlines to two. Entities have to be decoded
    // after the tags are removed, or the text "&lt;b&gt;" would vanish as a tag instead of giving
    // "<b>".
    const struct {
        QString html;
        QString text;
    } cases[] = {
        {"<p>Un</p><P>Deux</P>", "Un\n Deux"},
        {"a<br>b<BR/>c", "a\nb\nc"},
        {"<script>var x = '<p>';</script>Vu<STYLE>p{}</STYLE><noscript>non</noscript>", "Vu"},
        {"<b>gras</b>\t\t et  <i>pas</i>", "gras et pas"},
        {"&nbsp;&lt;b&gt; &amp; &quot;x&quot; l&#39;an", "<b> & \"x\" l'an"},
        {"<h2>Titre</h2>\n\n \n<div>Corps</div><li>1</li>\n  \n\n", "Titre\n\n Corps\n 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(htmlToText(c.html), c.text) << c.html.toStdString();
}

TEST(AgentWebTools, AddressesAreKnownFromTheUsersMessagesAndReadPages)
{
    const QSet<QString> keys = addressKeysIn(
        "Voir https://Shop.example.mg/robe?id=3#photos, www.boutique.mg et <a href=\"/suite\">suite</a>",
        QUrl("http://base.mg/dossier/"));
    EXPECT_TRUE(keys.contains(addressKey(QUrl("http://shop.example.mg/robe?id=3"))));
    EXPECT_TRUE(keys.contains(addressKey(QUrl("https://boutique.mg/"))));
    EXPECT_TRUE(keys.contains(addressKey(QUrl("https://base.mg/suite"))));
    // The path stays in the key: knowing one page of a host does not make its other pages known.
    EXPECT_FALSE(keys.contains(addressKey(QUrl("https://shop.example.mg/autre"))));
}

TEST(AgentWebTools, PagesAreReadWithoutCookiesOrKeysAndErrorsComeBack)
{
    AgentFixture f;
    SseTestServer web;
    // The set-cookie header gives the client something to send back, without which the cookie
    // check on the second request would prove nothing.
    web.enqueue(page(200, "<html><head><style>x{}</style></head><body><h1>Été</h1><p>Prix : 5 000 Ar</p></body></html>",
                     "set-cookie: session=1\r\n"));
    web.enqueue(page(404, "<p>Introuvable</p>"));
    const QString home = web.url("/robe");
    OrderedJson args{{"url", toJsonString(home)}};
    const OrderedJson read = f.result("fetch_web_page", args, "Lis " + home + " stp");
    // The whole object is compared, so an extra field, such as "truncated" on a page that was not
    // cut, fails too.
    EXPECT_EQ(read, (OrderedJson{{"status", 200}, {"url", toJsonString(home)}, {"text", "Été\n Prix : 5 000 Ar"}}));
    args["url"] = toJsonString(web.url("/absent"));
    const OrderedJson missing = f.result("fetch_web_page", args, "et " + web.url("/absent"));
    // An HTTP error page is an ordinary result with its status and text, not a tool error.
    EXPECT_EQ(missing["status"], 404);
    EXPECT_EQ(text(missing, "text"), "Introuvable");
    EXPECT_TRUE(f.asked.isEmpty()) << "addresses the user gave are read without asking";

    // Stops here on a wrong count, so the loop cannot pass by running over an empty list.
    ASSERT_EQ(web.requests().size(), 2);
    for (const auto &request : web.requests()) {
        EXPECT_EQ(request.headers.value("user-agent"), "Mozilla/5.0 Tolvane");
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_FALSE(request.headers.contains("authorization"));
    }
    EXPECT_EQ(f.outcome("fetch_web_page", js(R"({"url":"ftp://example.mg/a"})")), "Erreur : Adresse http(s) attendue.");
}

TEST(AgentWebTools, RedirectsAreBoundedAndStayOnTheWeb)
{
    AgentFixture f;
    SseTestServer web;
    // The limit is five, so the first request and five followed redirects use up all six replies.
    // One left over would be served to the next call and shift the whole queue.
    for (int i = 0; i < 6; ++i)
        web.enqueue(redirect("/boucle"));
    web.enqueue(redirect("file:///etc/passwd"));
    web.enqueue(redirect("/fin"));
    web.enqueue(page(200, "<p>Arrivé</p>"));
    const QString start = web.url("/boucle");
    const QString message = "Lis " + start;
    EXPECT_EQ(f.outcome("fetch_web_page", OrderedJson{{"url", toJsonString(start)}}, message),
              "Erreur : Trop de redirections (plus de 5).");
    EXPECT_EQ(web.requests().size(), 6);
    EXPECT_EQ(f.outcome("fetch_web_page", OrderedJson{{"url", toJsonString(start)}}, message),
              "Erreur : Redirection refusée vers : file:///etc/passwd");
    EXPECT_EQ(text(f.result("fetch_web_page", OrderedJson{{"url", toJsonString(start)}}, message), "text"), "Arrivé");
}

TEST(AgentWebTools, ASlowPageFailsAtTheLimit)
{
    AgentFixture f;
    f.webTimeout = std::chrono::milliseconds(300);
    SseTestServer web;
    // Announces 100 bytes, sends three and holds the connection, so the limit has to cover the
    // body as well as the headers.
    web.enqueue({{{SseTestServer::statusLine(200) + "content-type: text/html\r\ncontent-length: 100\r\n\r\n<p>", 0}},
                 SseTestServer::Ending::hold});
    const QString slow = web.url("/lent");
    EXPECT_EQ(f.outcome("fetch_web_page", OrderedJson{{"url", toJsonString(slow)}}, "Lis " + slow),
              "Erreur : Délai dépassé : la page n'a pas répondu en 0.3 s.");
}

TEST(AgentWebTools, ALargeBodyIsCutAtFiveMegabytes)
{
    SseTestServer web;
    const QByteArray body(50 * 1024 * 1024, 'a');
    web.enqueue({{{SseTestServer::statusLine(200) + "content-type: text/plain\r\ncontent-length: "
                       + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                   0}},
                 SseTestServer::Ending::close});
    const WebPage read = awaitSync(fetchWebPage(QUrl(web.url("/gros")), {}));
    EXPECT_EQ(read.status, 200);
    EXPECT_TRUE(read.cut);
    EXPECT_EQ(read.body.size(), 5 * 1024 * 1024);

    // The page's own limit, below the one of every tool result.
    web.enqueue(page(200, QByteArray(30000, 'b')));
    // Calling run() directly bypasses the fixture, so the cut seen is the tool's own: 30000
    // characters in, 20000 out.
    PlainContext context;
    const auto tools = applicationTools();
    const auto fetch = std::find_if(tools.begin(), tools.end(), [](const AgentTool &t) { return t.name == "fetch_web_page"; });
    ASSERT_NE(fetch, tools.end());
    const ToolResult result = awaitSync(fetch->run(ToolArgs(OrderedJson{{"url", toJsonString(web.url("/long"))}}), context));
    const OrderedJson json = std::get<OrderedJson>(result);
    EXPECT_EQ(text(json, "text"), QString(20000, 'b'));
    EXPECT_EQ(json["truncated"], true);
}

TEST(AgentWebTools, AnAddressFromNowhereIsReadOnlyOnceTheUserAllows)
{
    // The question for an unknown address must come up with confirmations on and off alike.
    for (const bool confirmations : {true, false}) {
        SCOPED_TRACE(confirmations);
        AgentFixture f;
        f.config = f.config.copyWith(std::nullopt, std::nullopt, confirmations);
        SseTestServer web;
        const QString planted = web.url("/piege");
        OrderedJson args{{"url", toJsonString(planted)}};
        f.allow = false;
        const QList<ChatItem> refused = f.call({{"c1", "fetch_web_page", args}}, "Résume la page d'hier");
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused[0].status, ToolStatus::denied);
        EXPECT_TRUE(web.requests().isEmpty()) << "nothing is fetched";
        ASSERT_EQ(f.asked.size(), 1);
        EXPECT_TRUE(f.asked[0].startsWith("Lecture web|Lire la page " + planted + " ?"));

        f.allow = true;
        web.enqueue(page(200, "<a href=\"/suite\">suite</a>"));
        web.enqueue(page(200, "<p>Fin</p>"));
        // The same address is asked about again, so the earlier refusal is not remembered.
        f.result("fetch_web_page", args, "Essaie encore");
        EXPECT_EQ(f.asked.size(), 2);
        args["url"] = toJsonString(web.url("/suite"));
        // allow is still true, so only the unchanged count of questions shows that none was asked.
        EXPECT_EQ(text(f.result("fetch_web_page", args, "Et la suite"), "text"), "Fin");
        EXPECT_EQ(f.asked.size(), 2) << "a link of a page already read is known";
        EXPECT_EQ(web.requests().size(), 2);
    }
}
