/*
 * Pins down the text side of the assistant: chat messages to and from JSON, failure wording,
 * tool-argument decoding, splitting of event streams into records, and schema conversion. The
 * tests are pure calls on literals, with no server or event loop, and they share nothing but the
 * small JSON helper. Most compare whole values, so a key that is added, lost or moved in the
 * output shows up as a failure.
 */
#include "core/l10n/app_strings.h"
#include "features/assistant/application/llm_failure_text.h"
#include "features/assistant/data/gemini_client.h"
#include "features/assistant/data/llm_client.h"
#include "features/assistant/data/sse_parser.h"
#include "features/assistant/domain/chat_message.h"
#include "features/assistant/domain/llm_exception.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so a literal passed here must be valid JSON. Broken
// input is given to the code under test as a string instead.
OrderedJson j(const char *text) { return *parseJson(text); }

TEST(ChatMessageJson, WritesOnlyWhatIsPresentAndReadsItBack)
{
    const ChatMessage assistant = ChatMessage::assistant(
        "Voilà", {{"c1", "list_folder", j(R"({"path":"a"})")}}, j(R"({"openai":{"role":"assistant"}})"));
    const ChatMessage tool = ChatMessage::tool({{"c1", "list_folder", "[]", false}, {"c2", "x", "boom", true}});
    // Empty text, empty lists and an empty raw object are left out, so an empty user message
    // shrinks to its role. In the tool case below, isError appears for c2 only, because false is
    // left out as well.
    EXPECT_EQ(dumpJson(ChatMessage::user("").toJson()), R"({"role":"user"})");
    EXPECT_EQ(dumpJson(assistant.toJson()),
              R"({"role":"assistant","text":"Voilà","toolCalls":[{"id":"c1","name":"list_folder","args":{"path":"a"}}],"raw":{"openai":{"role":"assistant"}}})");
    EXPECT_EQ(dumpJson(tool.toJson()),
              R"({"role":"tool","toolResults":[{"callId":"c1","name":"list_folder","content":"[]"},{"callId":"c2","name":"x","content":"boom","isError":true}]})");
    for (const auto &message : {ChatMessage::user("hi"), assistant, tool})
        EXPECT_EQ(ChatMessage::fromJson(message.toJson()), message);
}

TEST(ChatMessageJson, LenientReading)
{
    EXPECT_FALSE(ChatMessage::fromJson(j(R"({"role":"system","text":"x"})")));
    EXPECT_FALSE(ChatMessage::fromJson(j(R"({"role":"User"})")));
    EXPECT_FALSE(ChatMessage::fromJson(j(R"("user")")));
    // Wrong types cost a field, not the message. The id 12 and the null name are turned into the
    // texts "12" and "null", but content must be a string, so 3 becomes "". "yes" is not a JSON
    // boolean and reads as false. The entry 7 is no object and is dropped, which leaves one
    // result.
    const auto message = ChatMessage::fromJson(j(
        R"({"role":"tool","text":5,"toolResults":[{"callId":12,"name":null,"content":3,"isError":"yes"},7],"toolCalls":"x","raw":[1]})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, "");
    EXPECT_TRUE(message->toolCalls.isEmpty());
    EXPECT_EQ(message->raw, OrderedJson::object());
    ASSERT_EQ(message->toolResults.size(), 1);
    EXPECT_EQ(message->toolResults[0], (ToolOutcome{"12", "null", "", false}));
}

TEST(LlmExceptionText, StatusGoesInFront)
{
    // The prefix comes from the status: 401 with "bad key" gives "HTTP 401 — bad key", and without
    // a status the message stands alone.
    EXPECT_STREQ(LlmException("bad key", LlmFailure::service, 401).what(), "HTTP 401 — bad key");
    EXPECT_EQ(LlmException("refused", LlmFailure::connection).text(), "refused");
}

TEST(LlmFailureText, EnglishTextsAndHints)
{
    const AppStrings en("en");
    struct Case {
        LlmException error;
        QString text;
    };
    // A blank message falls back to the generic sentence, and a status still goes in front of it,
    // as the 500 row shows. Hints depend on the status: 401 and 403 share one, 404 and 429 have
    // their own, and 500 has none. A hint follows the message after a single space.
    const Case cases[] = {
        {{"timeout", LlmFailure::timeout}, "The service is not responding (timed out)."},
        {{"Connection refused", LlmFailure::connection}, "Cannot connect: Connection refused"},
        {{"reset", LlmFailure::interrupted}, "Connection lost: reset"},
        {{"stalled", LlmFailure::stalled}, "The service stopped responding (timed out)."},
        {{"empty reply", LlmFailure::emptyReply}, "Empty reply from the model."},
        {{"unexpected reply", LlmFailure::unexpectedReply}, "Unexpected reply from the service."},
        {{"  ", LlmFailure::service}, "Service error."},
        {{"Invalid key", LlmFailure::service, 401}, "HTTP 401 — Invalid key Check the API key in Zelmi’s settings."},
        {{"Forbidden", LlmFailure::service, 403}, "HTTP 403 — Forbidden Check the API key in Zelmi’s settings."},
        {{"no model", LlmFailure::service, 404}, "HTTP 404 — no model Check the model name and the service URL."},
        {{"slow down", LlmFailure::service, 429}, "HTTP 429 — slow down Quota or rate limit reached: try again later."},
        {{"", LlmFailure::service, 500}, "HTTP 500 — Service error."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeLlmFailure(c.error, en), c.text);
    EXPECT_EQ(describeLlmFailure(LlmException("x", LlmFailure::stalled), AppStrings("fr")),
              AppStrings("fr").llmStalled());
}

TEST(DecodeArgs, OnlyObjectsSurvive)
{
    // The arguments may arrive as an object or as a string holding JSON. OrderedJson("[1,2]") is
    // such a string, not an array, so it has to be parsed before its kind can be judged. Whatever
    // does not end up as an object becomes {}, without an exception.
    const QList<QPair<OrderedJson, OrderedJson>> cases{
        {j(R"({"a":1})"), j(R"({"a":1})")},
        {OrderedJson(R"({"path":"x","n":[1]})"), j(R"({"path":"x","n":[1]})")},
        {OrderedJson("  "), OrderedJson::object()},
        {OrderedJson("[1,2]"), OrderedJson::object()},
        {OrderedJson("{broken"), OrderedJson::object()},
        {OrderedJson(nullptr), OrderedJson::object()},
        {OrderedJson(4), OrderedJson::object()},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(HttpLlmClient::_decodeArgs(input), expected) << input.dump();
}

TEST(ParseSse, RecordsFieldsAndLineEnds)
{
    // Mixes CRLF, LF and lone CR line ends. The two data lines of the first record are joined with
    // a newline, and the space after the colon is optional. A bare "data" counts as a data line
    // with empty text, whereas an event name without data yields no record.
    const auto records = parseSse(": comment\r\n"
                                  "event: delta\r\n"
                                  "data: {\"a\":\r\n"
                                  "data:1}\r\n"
                                  "\r\n"
                                  "data\n"
                                  "id: 4\n"
                                  "\n"
                                  "event: ignored-without-data\n\n"
                                  "data:  two spaces\r"
                                  "\r"
                                  "data: last without blank line");
    // The event name belongs to its own record: neither "delta" nor the dropped name leaks into a
    // later one. Only one space after the colon is removed, so " two spaces" keeps its second. The
    // last record is delivered at the end of input although no blank line closes it.
    const QList<SseRecord> expected{{"{\"a\":\n1}", QString("delta")},
                                    {"", std::nullopt},
                                    {" two spaces", std::nullopt},
                                    {"last without blank line", std::nullopt}};
    EXPECT_EQ(records, expected);
}

TEST(ParseSse, SplitAnywhereGivesTheSameRecords)
{
    const QByteArray input = "event: a\r\ndata: héllo\r\ndata: wörld\r\n\r\n: ping\n\ndata: [DONE]\n\n";
    const auto whole = parseSse(input);
    ASSERT_EQ(whole.size(), 2);
    EXPECT_EQ(whole[0].data, QString::fromUtf8("héllo\nwörld"));
    // Pieces of one byte cut between CR and LF and inside the two bytes of é. A parser that took a
    // split CRLF for two line ends would see a blank line and close the record early, and one that
    // decoded each piece separately would break the letter.
    for (int size = 1; size < 6; ++size) {
        SseParser parser;
        QList<SseRecord> pieces;
        for (qsizetype i = 0; i < input.size(); i += size)
            pieces += parser.feed(input.mid(i, size));
        pieces += parser.finish();
        EXPECT_EQ(pieces, whole) << size;
    }
    // The bytes ff and fe cannot occur in UTF-8, so the parser has to throw rather than pass on
    // replacement characters.
    EXPECT_THROW(parseSse("data: \xff\xfe\n\n"), SseDecodeError);
}

TEST(GeminiSchema, KeepsOnlyWhatGeminiAccepts)
{
    // The conversion has to recurse: type names are upper-cased and format is dropped even inside
    // the items of items. additionalProperties and default go too, "bad" is dropped because 3 is
    // no schema object, and the empty properties of "nested" vanish while its type stays.
    const OrderedJson schema = j(R"({"type":"object","additionalProperties":false,"properties":{
        "paths":{"type":"array","description":"files","items":{"type":"array","items":{"type":"string","format":"uri"}}},
        "mode":{"type":"string","enum":["a","b"],"default":"a"},
        "bad":3,
        "nested":{"type":"object","properties":{}}},
        "required":["paths"]})");
    EXPECT_EQ(geminiSchema(schema), j(R"({"type":"OBJECT","properties":{
        "paths":{"type":"ARRAY","description":"files","items":{"type":"ARRAY","items":{"type":"STRING"}}},
        "mode":{"type":"STRING","enum":["a","b"]},
        "nested":{"type":"OBJECT"}},
        "required":["paths"]})"));
    EXPECT_EQ(geminiSchema(j(R"({"type":"object","required":[]})")), j(R"({"type":"OBJECT"})"));
}

} // namespace
