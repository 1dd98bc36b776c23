// What the transcript shows of tool calls, and how answers are cut into Markdown blocks.
#include "core/l10n/app_strings.h"
#include "features/assistant/application/chat_item_text.h"
#include "features/assistant/application/rich_message.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = rich::Inline::Kind;

namespace {

// The expected labels below, such as "Created :" and "2 field(s)", are the English ones, so the
// table holds only for this language.
const AppStrings en(u"en"_s);

// Key order must survive parsing: the summaries below list "path", "items", "force", "long" as
// written, which is not alphabetical order.
OrderedJson j(const char *text) { return OrderedJson::parse(text); }

// Sets the kind, the status and the raw result; a case about an unfinished call passes another
// status or changes the item afterwards.
ChatItem finished(const QString &result, ToolStatus status = ToolStatus::done)
{
    ChatItem item;
    item.kind = ChatItemKind::tool;
    item.status = status;
    item.result = result;
    return item;
}

} // namespace

// Rows with several keys fix the precedence between rules: "total" wins over "created", and
// "sensitive_count" 3 wins over the single entry in "findings". A rule also looks at the type of
// the value: "deleted" holding an object is passed over, so "opened" gives the text. A lone
// "added" object yields "OK" instead of a count of one field.
TEST(ChatText, ResultSummaryFollowsTheFirstRuleThatApplies)
{
    // Lists are counted and numbers are taken as they are, so "moved" with two names gives 2 and
    // "trashed": 4 gives 4. The failed row loses its "Erreur : " prefix and everything after the
    // first line.
    const struct {
        const char *result;
        ToolStatus status;
        QString expected;
    } cases[] = {
        {"Erreur : Fichier introuvable : a.md\nsuite", ToolStatus::failed, u"Fichier introuvable : a.md"_s},
        {"plain text that is not json", ToolStatus::done, u"plain text that is not json"_s},
        {"[1,2,3]", ToolStatus::done, u"3 item(s)"_s},
        {"\"just a text\"", ToolStatus::done, u"just a text"_s},
        {R"({"total": 12, "created": "x"})", ToolStatus::done, u"12 result(s)"_s},
        {R"({"created": "Clients/Ana/brief.md"})", ToolStatus::done, u"Created : Clients/Ana/brief.md"_s},
        {R"({"saved_as": "photo_clean.jpg", "save": "copy"})", ToolStatus::done, u"Saved : photo_clean.jpg"_s},
        {R"({"deleted": {"id": 1}, "opened": "Notes"})", ToolStatus::done, u"Opened : Notes"_s},
        {R"({"moved": ["a", "b"]})", ToolStatus::done, u"2 moved"_s},
        {R"({"trashed": 4})", ToolStatus::done, u"4 moved to trash"_s},
        {R"({"changed": ["theme", "language"]})", ToolStatus::done, u"2 setting(s) changed"_s},
        {R"({"findings": [], "path": "p"})", ToolStatus::done, u"0 sensitive metadata item(s)"_s},
        {R"({"findings": [{}], "sensitive_count": 3})", ToolStatus::done, u"3 sensitive metadata item(s)"_s},
        {R"({"content": "héllo"})", ToolStatus::done, u"5 characters"_s},
        {R"({"row_count": 7})", ToolStatus::done, u"7 row(s)"_s},
        {R"({"entries": 2, "net": -1500})", ToolStatus::done, u"Net result: -1500 Ar"_s},
        {R"({"plans": [{"operator": "MVola", "total_fee": 315}]})", ToolStatus::done, u"Cheapest: MVola (315 Ar)"_s},
        {R"({"a": 1, "b": 2})", ToolStatus::done, u"2 field(s)"_s},
        {R"({"added": {"id": "x"}})", ToolStatus::done, u"OK"_s},
    };
    // Decoding as UTF-8 matters for "héllo": it is six bytes but must be reported as 5 characters.
    for (const auto &c : cases)
        EXPECT_EQ(chat_text::resultSummary(finished(QString::fromUtf8(c.result), c.status), en), c.expected)
            << c.result;

    // 120 characters are cut to the first 90, and the ellipsis comes on top, so the summary is 91
    // long.
    const QString longLine = QString(120, u'x');
    EXPECT_EQ(chat_text::resultSummary(finished(longLine), en), QString(90, u'x') + u'…');
    // A running call shows no summary even though a result is already set; a done call without a
    // result shows none either.
    ChatItem running = finished(u"{}"_s, ToolStatus::running);
    EXPECT_TRUE(chat_text::resultSummary(running, en).isEmpty());
    running.status = ToolStatus::done;
    running.result.reset();
    EXPECT_TRUE(chat_text::resultSummary(running, en).isEmpty());
}

TEST(ChatText, ArgumentsAreQuotedJoinedAndCut)
{
    // The summary drops the keys and flattens the list into its elements. The line feed inside
    // "path" becomes a space, so the summary stays on one line. The cut falls inside the last
    // value, which is why its closing quote is missing.
    const OrderedJson args = j(R"({"path": "a\nb", "items": ["x", 2], "force": true, "long": "0123456789012345678901234567890123456789012345678901"})");
    EXPECT_EQ(chat_text::argumentSummary(args),
              u"\"a b\", \"x\", 2, true, \"01234567890123456789012345678901234567890123456\u2026"_s);
    // The detail keeps the keys, and the elements of a list share the separator of the arguments:
    // "c" still belongs to "to". The result follows unchanged after a blank line.
    EXPECT_EQ(chat_text::callDetail(u"move"_s, j(R"({"from": "a", "to": ["b", "c"]})"), u"{\"moved\":1}"_s),
              u"move(from: \"a\", to: \"b\", \"c\")\n\n{\"moved\":1}"_s);
    // Short durations keep one decimal, 3420 ms giving 3.4 s, while longer ones are rounded to
    // whole seconds, 12600 ms giving 13 s.
    EXPECT_EQ(chat_text::duration(std::chrono::milliseconds(3420)), u"3.4 s"_s);
    EXPECT_EQ(chat_text::duration(std::chrono::milliseconds(12600)), u"13 s"_s);
}

TEST(RichMessage, FencesSplitProseAndCodeWithTheStreamingCaretOnlyOnAnOpenLastBlock)
{
    // Four blocks come out: prose, closed python code, prose, and js code whose fence is still
    // open. The space after "python" must not end up in the language.
    const QString text = u"\n\nIntro\n\n```python \nprint(1)\n```\nAfter\n\n```js\nlet x"_s;
    auto blocks = rich::parse(text, true);
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_FALSE(blocks[0].isCode);
    ASSERT_EQ(blocks[0].lines.size(), 1) << "leading and trailing line feeds go";
    EXPECT_EQ(blocks[1].language, u"python"_s);
    EXPECT_EQ(blocks[1].code, u"print(1)"_s);
    EXPECT_FALSE(blocks[1].caret);
    EXPECT_EQ(blocks[3].code, u"let x"_s);
    EXPECT_TRUE(blocks[3].caret);

    // An open block ending in a line feed still runs to the end of the text.
    blocks = rich::parse(u"```\nline\n"_s, true);
    ASSERT_EQ(blocks.size(), 1);
    // The final line feed is dropped from the code, but this must not make the block look closed:
    // the caret stays.
    EXPECT_EQ(blocks[0].code, u"line"_s);
    EXPECT_TRUE(blocks[0].caret);

    // Closed at the very end: no caret; not streaming: none either.
    EXPECT_FALSE(rich::parse(u"```\nline\n```"_s, true).at(0).caret);
    EXPECT_FALSE(rich::parse(u"```\nline"_s, false).at(0).caret);

    // The last prose of a streaming answer keeps its trailing line feeds (the caret sits after them).
    blocks = rich::parse(u"a\n\n"_s, true);
    ASSERT_EQ(blocks.size(), 1);
    // Two trailing line feeds make three lines, "a" and two empty ones; without streaming they are
    // trimmed and one line is left.
    EXPECT_EQ(blocks[0].lines.size(), 3);
    EXPECT_EQ(rich::parse(u"a\n\n"_s, false).at(0).lines.size(), 1);
}

TEST(RichMessage, LinesAndInlineTokens)
{
    const auto blocks = rich::parse(u"## Titre **gras**\n   - point `code`\n---\nVoir [[Clients/Ana/brief.md]] et https://ex.mg/a)."_s, false);
    ASSERT_EQ(blocks.size(), 1);
    const auto &lines = blocks[0].lines;
    // A rule or a heading does not start a new block; only fences do, so all four lines share one
    // prose block.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].kind, rich::Line::Kind::heading);
    EXPECT_EQ(lines[0].level, 2);
    EXPECT_EQ(lines[0].inlines, (QList<rich::Inline>{{Kind::text, u"Titre "_s}, {Kind::bold, u"gras"_s}}));
    EXPECT_EQ(lines[1].kind, rich::Line::Kind::bullet);
    // The leading spaces are kept as text, so nesting depth can be told from the indent.
    EXPECT_EQ(lines[1].indent, u"   "_s);
    EXPECT_EQ(lines[1].inlines, (QList<rich::Inline>{{Kind::text, u"point "_s}, {Kind::code, u"code"_s}}));
    EXPECT_EQ(lines[2].kind, rich::Line::Kind::rule);
    // The double brackets vanish from the path token. The link ends before the closing
    // parenthesis, and ")." returns to plain text.
    EXPECT_EQ(lines[3].inlines, (QList<rich::Inline>{{Kind::text, u"Voir "_s},
                                                     {Kind::path, u"Clients/Ana/brief.md"_s},
                                                     {Kind::text, u" et "_s},
                                                     {Kind::link, u"https://ex.mg/a"_s},
                                                     {Kind::text, u")."_s}}));
    // Seven marks are not a heading; a star inside bold ends nothing.
    EXPECT_EQ(rich::parse(u"####### x"_s, false).at(0).lines.at(0).kind, rich::Line::Kind::plain);
    // With no valid bold span, the whole input comes back as one text token, marks included.
    EXPECT_EQ(rich::parseInlines(u"**a*b**"_s), (QList<rich::Inline>{{Kind::text, u"**a*b**"_s}}));
}
