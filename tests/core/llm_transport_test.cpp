/*
 * Runs the real HTTP clients against a local test server and checks how replies, errors, timeouts,
 * cancellation and destruction reach the caller. A test queues a response first, then makes the
 * call, which takes that response; the helpers wait for the result and hand back either an
 * exception or the events collected so far. Short time limits keep the failing cases quick, and
 * tests that must not run into them choose their pauses or their own limits accordingly. The last
 * test needs no server, since it only looks at which client a configuration produces.
 */
#include "core/l10n/app_strings.h"
#include "features/assistant/application/llm_failure_text.h"
#include "features/assistant/data/anthropic_client.h"
#include "features/assistant/data/gemini_client.h"
#include "features/assistant/data/llm_client.h"
#include "features/assistant/data/openai_compatible_client.h"

#include "support/await.h"
#include "support/llm_stream_run.h"
#include "support/sse_test_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Server = SseTestServer;

// The first value limits the wait for a response to start, the second the silence within a stream.
// Server pauses used with these limits have to stay below 300 ms unless a stall is wanted.
const LlmHttpLimits fast{400ms, 300ms};

// Turns the expected exception into a value so that callers can check its fields. Exceptions of
// other types pass through. ADD_FAILURE is used because it does not return, unlike the fatal form,
// which cannot be used in a function with a result; the value returned after it only satisfies the
// signature.
LlmException completeError(LlmClient &client)
{
    try {
        awaitSync(client.complete({ChatMessage::user("hi")}, "sys", {}));
    } catch (const LlmException &e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return LlmException("", LlmFailure::service);
}

class LlmTransportTest : public ::testing::Test {
protected:
    // Must stay above the client: members are initialised in declaration order and the client's
    // address is taken from the running server. Destruction runs the other way, so the client goes
    // first.
    Server server;
    OpenAiCompatibleClient client{"sk-test", "gpt-x", server.url("/v1"), nullptr, fast};
};

TEST_F(LlmTransportTest, ErrorBodiesBecomeServiceFailures)
{
    struct Case {
        int status;
        QByteArray body;
        QByteArray type;
        QString message;
    };
    const QByteArray page = "<html>" + QByteArray(5000, 'x') + "</html>";
    // The rows cover the places where a message is looked for: error.message, error as plain text,
    // then a top-level message. With none of them the body itself is shown. The HTML page has 5013
    // characters, of which the first 300 are kept, followed by an ellipsis.
    const Case cases[] = {
        {401, R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})", "application/json",
         "Incorrect API key provided"},
        {429, R"({"error":"Rate limited"})", "application/json", "Rate limited"},
        {404, R"({"message":"model not found"})", "application/json", "model not found"},
        {400, R"({"error":{"code":3}})", "application/json", R"({"error":{"code":3}})"},
        {502, page, "text/html", QString::fromUtf8(page.left(300)) + "…"},
    };
    for (const auto &c : cases) {
        server.enqueue(Server::json(c.status, c.body, c.type));
        const LlmException error = completeError(client);
        EXPECT_EQ(error.failure(), LlmFailure::service);
        EXPECT_EQ(error.statusCode(), c.status);
        EXPECT_EQ(error.message(), c.message);
    }
    // The same path through the stream.
    server.enqueue(Server::json(401, R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"));
    // A stream refused with an error status reports it through the same exception, and no event
    // comes before it.
    const StreamRun run = streamOnce(client);
    ASSERT_TRUE(run.error);
    EXPECT_EQ(run.error->text(), "HTTP 401 — invalid x-api-key");
    EXPECT_TRUE(run.events.isEmpty());
}

TEST_F(LlmTransportTest, AnInvalidKeyNamedInABadRequestGetsTheKeyHint)
{
    GeminiClient gemini("AIza-bad", "gemini-2.5-flash", server.url("/v1beta"), nullptr, fast);
    const struct {
        QByteArray body;
        bool rejected;
    } cases[] = {
        {R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT","details":[{"@type":"type.googleapis.com/google.rpc.ErrorInfo","reason":"API_KEY_INVALID"}]}})", true},
        {R"({"error":{"code":400,"message":"API key not valid.","status":"INVALID_ARGUMENT","details":[{"reason":"OTHER"}]}})", false},
    };
    const AppStrings en("en");
    for (const auto &c : cases) {
        server.enqueue(Server::json(400, c.body));
        const StreamRun run = streamOnce(gemini);
        ASSERT_TRUE(run.error);
        EXPECT_EQ(run.error->keyRejected(), c.rejected);
        EXPECT_EQ(describeLlmFailure(*run.error, en),
                  "HTTP 400 — API key not valid." + (c.rejected ? u' ' + en.llmHintAuth() : QString()));
    }
}

TEST_F(LlmTransportTest, RequestCarriesJsonBodyAndProtocolHeaders)
{
    // Responses are used in the order they are queued, so each one is queued just before the call
    // it belongs to.
    server.enqueue(Server::json(200, R"({"data":[]})"));
    awaitSync(client.listModels());
    server.enqueue(Server::json(200, R"({"choices":[{"message":{"content":"ok"}}]})"));
    awaitSync(client.complete({ChatMessage::user("é")}, "sys", {}));
    ASSERT_EQ(server.requests().size(), 2);
    const auto &get = server.requests()[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/v1/models");
    const auto &post = server.requests()[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.headers.value("content-type"), "application/json");
    EXPECT_EQ(post.headers.value("authorization"), "Bearer sk-test");
    EXPECT_EQ(post.headers.value("x-title"), "Tolvane");
    // Compares bytes, so key order counts and é must go out as plain UTF-8, not as an escape. The
    // system text becomes the first message, and the empty tool list leaves no key behind.
    EXPECT_EQ(post.body, QByteArray(R"({"model":"gpt-x","messages":[{"role":"system","content":"sys"},{"role":"user","content":"é"}]})"));
}

TEST_F(LlmTransportTest, NonObjectOrEmptyBodiesAreUnexpected)
{
    // "[1]" is valid JSON but no object, so it fails just like an empty or unreadable body. The
    // status was 200, and the exception leaves it out so that the text does not blame an HTTP
    // error.
    for (const QByteArray &body : {QByteArray("[1]"), QByteArray(""), QByteArray("nope")}) {
        server.enqueue(Server::json(200, body));
        const LlmException error = completeError(client);
        EXPECT_EQ(error.failure(), LlmFailure::unexpectedReply) << body.constData();
        EXPECT_EQ(error.statusCode(), std::nullopt);
    }
}

TEST_F(LlmTransportTest, NoResponseWithinTheStartLimitTimesOut)
{
    server.enqueue({{}, Server::Ending::hold});
    QElapsedTimer clock;
    clock.start();
    const LlmException error = completeError(client);
    EXPECT_EQ(error.failure(), LlmFailure::timeout);
    EXPECT_EQ(error.message(), "timeout");
    // The lower bound sits 20 ms under the 400 ms start limit, which leaves room for a timer
    // firing slightly early. The wide upper bound tolerates a busy machine.
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(LlmTransportTest, SlowButSteadyStreamIsNotStalled)
{
    // Each pause is shorter than the silence limit, the whole stream longer than it.
    QList<QByteArray> pieces;
    // The raw literal cannot hold escapes, so the blank line that closes the record is glued on as
    // an ordinary string.
    for (int i = 0; i < 5; ++i)
        pieces << QByteArray(R"(data: {"choices":[{"delta":{"content":"a"}}]})" "\n\n");
    // Four gaps of 120 ms between five pieces make 480 ms, well past the 300 ms silence limit. The
    // stream survives only if each piece starts that limit afresh.
    server.enqueue(Server::sse(pieces, 120));
    const StreamRun run = streamOnce(client);
    // The text after << is evaluated only when the check fails, which is when there is an error to
    // read.
    EXPECT_FALSE(run.error) << run.error->text().toStdString();
    ASSERT_FALSE(run.events.isEmpty());
    EXPECT_EQ(run.reply().message.text, "aaaaa");
}

TEST_F(LlmTransportTest, StreamFailures)
{
    const QByteArray delta = R"(data: {"choices":[{"delta":{"content":"Hel"}}]})" "\n\n";
    struct Case {
        const char *name;
        Server::Response response;
        LlmFailure failure;
        QString message;
    };
    // All rows send one delta first, so the failure strikes in a stream that has already begun. An
    // error object without a message gives an empty message here, whereas the same kind of object
    // as an HTTP error body is shown whole.
    const Case cases[] = {
        {"stall after a delta", Server::sse({delta}, 3, Server::Ending::hold), LlmFailure::stalled, "stalled"},
        {"dropped connection", Server::sse({delta}, 3, Server::Ending::drop), LlmFailure::interrupted, {}},
        {"error event", Server::sse({delta, "event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}\n\n"}),
         LlmFailure::service, "Overloaded"},
        {"error object without message", Server::sse({delta, "data: {\"error\":{\"code\":500}}\n\n"}), LlmFailure::service, ""},
    };
    for (const auto &c : cases) {
        server.enqueue(c.response);
        const StreamRun run = streamOnce(client);
        ASSERT_TRUE(run.error) << c.name;
        EXPECT_EQ(run.error->failure(), c.failure) << c.name;
        EXPECT_EQ(run.error->statusCode(), std::nullopt) << c.name;
        EXPECT_FALSE(run.error->stoppedByUser()) << c.name;
        // A null string, the {} of the dropped connection, means that the wording is not checked.
        // The "" of the last row is empty but not null, so it is compared.
        if (!c.message.isNull()) {
            EXPECT_EQ(run.error->message(), c.message) << c.name;
        }
        // Text received before the failure stays delivered, and no finished reply is added after
        // it.
        EXPECT_EQ(run.events, QList<LlmEvent>{TextDelta{"Hel"}}) << c.name;
    }
}

TEST_F(LlmTransportTest, DoneEndsTheStreamEvenWhenTheServerKeepsItOpen)
{
    // The server never closes this stream. A client that waited for the close instead of acting on
    // [DONE] would run into the 300 ms silence limit and report a stall.
    server.enqueue(Server::sse({R"(data: {"choices":[{"delta":{"content":"ok"}}]})" "\n\n", "data: [DONE]\n\n"}, 3,
                               Server::Ending::hold));
    const StreamRun run = streamOnce(client);
    EXPECT_FALSE(run.error);
    ASSERT_EQ(run.events.size(), 2);
    EXPECT_EQ(run.reply().message.text, "ok");
}

TEST_F(LlmTransportTest, RefusedConnectionIsAConnectionFailure)
{
    // Listening on port 0 lets the system pick a free port. Closing the socket again leaves a
    // number where nothing answers, so the connection is refused at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    OpenAiCompatibleClient nowhere("", "m", QStringLiteral("http://127.0.0.1:%1/v1").arg(port), nullptr, fast);
    const LlmException error = completeError(nowhere);
    EXPECT_EQ(error.failure(), LlmFailure::connection);
    EXPECT_FALSE(error.message().isEmpty());
}

TEST_F(LlmTransportTest, CancelEndsTheRequestAtOnceAndTheClientStaysUsable)
{
    // With limits of 5 s no timeout can end the stream first. The cancel comes at 150 ms, after
    // the delta, and finishing within 2 s shows that it was the cause.
    OpenAiCompatibleClient slow("k", "m", server.url("/v1"), nullptr, {5s, 5s});
    server.enqueue(Server::sse({R"(data: {"choices":[{"delta":{"content":"a"}}]})" "\n\n"}, 3, Server::Ending::hold));
    QTimer::singleShot(150, [&] { slow.cancel(); });
    QElapsedTimer clock;
    clock.start();
    const StreamRun run = streamOnce(slow);
    ASSERT_TRUE(run.error);
    // Either kind is accepted; what tells a cancel from a lost connection is stoppedByUser.
    EXPECT_TRUE(run.error->failure() == LlmFailure::interrupted || run.error->failure() == LlmFailure::connection);
    EXPECT_TRUE(run.error->stoppedByUser());
    EXPECT_LT(clock.elapsed(), 2000);

    // The same object has to serve a new request after the cancel. The ids arrive as b, a and are
    // expected sorted.
    server.enqueue(Server::json(200, R"({"data":[{"id":"b"},{"id":"a"}]})"));
    EXPECT_EQ(awaitSync(slow.listModels()), (QStringList{"a", "b"}));
}

TEST_F(LlmTransportTest, DestroyingTheClientFailsItsRequestsAsInterrupted)
{
    // Covers a client with its own network manager and one that borrows it. A borrowed manager
    // outlives the client, so its destruction cannot be what ends the request.
    for (const bool shared : {false, true}) {
        QNetworkAccessManager manager;
        auto doomed = std::make_unique<OpenAiCompatibleClient>("k", "m", server.url("/v1"),
                                                               shared ? &manager : nullptr, LlmHttpLimits{5s, 5s});
        server.enqueue(Server::sse({R"(data: {"choices":[{"delta":{"content":"a"}}]})" "\n\n"}, 3, Server::Ending::hold));
        // Runs while streamOnce is still waiting, so the client disappears in the middle of its
        // own stream. The waiting side must still get its exception, and since nobody called
        // cancel, it must not be marked as stopped by the user.
        QTimer::singleShot(150, [&] { doomed.reset(); });
        const StreamRun run = streamOnce(*doomed);
        ASSERT_TRUE(run.error) << shared;
        EXPECT_EQ(run.error->failure(), LlmFailure::interrupted) << shared;
        EXPECT_FALSE(run.error->stoppedByUser()) << shared;
        EXPECT_EQ(run.events, QList<LlmEvent>{TextDelta{"a"}}) << shared;
    }
}

TEST_F(LlmTransportTest, CancelLeavesAPassedInClientAlone)
{
    QNetworkAccessManager shared;
    OpenAiCompatibleClient borrowed("k", "m", server.url("/v1"), &shared, fast);
    // The two pieces are 100 ms apart and the cancel comes at 30 ms, while the stream is still
    // open. Because the manager was passed in, cancel must leave the request running, so both the
    // delta and the closing event arrive.
    server.enqueue(Server::sse({R"(data: {"choices":[{"delta":{"content":"a"}}]})" "\n\n", "data: [DONE]\n\n"}, 100));
    QTimer::singleShot(30, [&] { borrowed.cancel(); });
    const StreamRun run = streamOnce(borrowed);
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.events.size(), 2);
}

TEST(LlmClientFactory, ProtocolChoosesTheClassAndOneTrailingSlashGoes)
{
    struct Case {
        LlmProviderKind provider;
        QString baseUrl;
        QString expectedBase;
    };
    const Case cases[] = {
        {LlmProviderKind::groq, "http://h/openai/v1/", "http://h/openai/v1"},
        {LlmProviderKind::anthropic, "http://h//", "http://h/"},
        {LlmProviderKind::gemini, "", "https://generativelanguage.googleapis.com/v1beta"},
    };
    for (const auto &c : cases) {
        // The settings are key, model and address. The spaces around the key are trimmed, and the
        // empty model is replaced by the provider's default, which the checks below rely on.
        const AssistantConfig config =
            AssistantConfig().copyWith(c.provider).withProviderSettings(c.provider, {" key ", "", c.baseUrl});
        const auto client = LlmClient::forConfig(config);
        auto *http = dynamic_cast<HttpLlmClient *>(client.get());
        ASSERT_TRUE(http);
        EXPECT_EQ(http->baseUrl(), c.expectedBase);
        EXPECT_EQ(http->apiKey(), "key");
        EXPECT_EQ(http->model(), providerInfo(c.provider).defaultModel());
    }
    // The temporary owner lives until the end of the full expression, so the raw pointer is still
    // valid when the cast looks at it.
    EXPECT_TRUE(dynamic_cast<AnthropicClient *>(
        LlmClient::forConfig(AssistantConfig().copyWith(LlmProviderKind::anthropic)).get()));
    EXPECT_TRUE(dynamic_cast<OpenAiCompatibleClient *>(
        LlmClient::forConfig(AssistantConfig().copyWith(LlmProviderKind::ollama)).get()));
}

} // namespace
