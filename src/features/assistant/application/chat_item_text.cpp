/*
 * Builds the short texts shown for a tool call: its shortened arguments, the full detail, a
 * summary of the result and the duration. The summary looks at the status first, then tries to
 * read the result as JSON and picks a phrase by the keys it finds. A result that is not JSON is
 * shown by its first line.
 */
#include "features/assistant/application/chat_item_text.h"

#include "core/l10n/app_strings.h"

#include <cmath>

namespace chat_text {
namespace {

constexpr qsizetype argumentCut = 48;
constexpr qsizetype lineCut = 90;

QString cut(const QString &text, qsizetype limit)
{
    return text.size() > limit ? text.left(limit) + u'…' : text;
}

QString valueText(const OrderedJson &value, bool quoteTexts)
{
    if (value.is_string()) {
        const QString text = fromJsonString(value);
        return quoteTexts ? u'"' + text + u'"' : text;
    }
    return dumpJson(value);
}

QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

// A number or a text as shown inside a summary.
QString scalar(const OrderedJson &value)
{
    return value.is_string() ? fromJsonString(value) : dumpJson(value);
}

QString countOf(const OrderedJson &value)
{
    // Accepts a list or a plain value: ["a","b"] and 2 both show as 2.
    return value.is_array() ? QString::number(value.size()) : scalar(value);
}

} // namespace

QString argumentSummary(const OrderedJson &args)
{
    if (!args.is_object())
        return {};
    QStringList parts;
    for (const auto &[key, value] : args.items()) {
        QString text;
        if (value.is_string()) {
            text = u'"' + fromJsonString(value).replace(u'\n', u' ') + u'"';
        } else if (value.is_array()) {
            QStringList elements;
            for (const auto &element : value)
                elements << valueText(element, true);
            text = elements.join(u", ");
        } else {
            text = dumpJson(value);
        }
        // Each value is cut by itself, so a long first argument does not hide the next ones; the
        // joined text has no limit of its own.
        parts << cut(text, argumentCut);
    }
    return parts.join(u", ");
}

QString callDetail(const QString &toolName, const OrderedJson &args, const QString &result)
{
    QStringList parts;
    if (args.is_object()) {
        for (const auto &[key, value] : args.items()) {
            QString text;
            if (value.is_array()) {
                QStringList elements;
                for (const auto &element : value)
                    elements << valueText(element, true);
                text = elements.join(u", ");
            } else {
                text = valueText(value, true);
            }
            parts << QString::fromStdString(key) + QStringLiteral(": ") + text;
        }
    }
    // A tool named move with paths ["a","b"] and n 2 gives move(paths: "a", "b", n: 2).
    QString detail = toolName + u'(' + parts.join(u", ") + u')';
    if (!result.isEmpty())
        detail += QStringLiteral("\n\n") + result;
    return detail;
}

QString resultSummary(const ChatItem &item, const AppStrings &s)
{
    if (item.status == ToolStatus::running || !item.result)
        return {};
    const QString &result = *item.result;
    if (item.status != ToolStatus::done) {
        QString line = firstLine(result);
        const QString prefix = QStringLiteral("Erreur : ");
        // The prefix is taken out where it first occurs, and any text in front of it stays: "x
        // Erreur : y" becomes "x y".
        const qsizetype at = line.indexOf(prefix);
        if (at >= 0)
            line.remove(at, prefix.size());
        return line;
    }
    const auto parsed = parseJson(result.toUtf8());
    if (!parsed)
        return cut(firstLine(result), lineCut);
    const OrderedJson &json = *parsed;
    if (json.is_array())
        return s.toolItems(int(json.size()));
    if (!json.is_object())
        return cut(firstLine(scalar(json)), lineCut);
    // From here on the first matching test wins, so their order is part of the result: an object
    // with both total and content is summed up by its total.
    if (json.contains("total"))
        return s.toolResults(scalar(json["total"]));

    // Tried in the order listed, whatever the order in the object. Only a text value counts:
    // {"copy": 3} matches nothing here and goes on to the tests below.
    const std::pair<const char *, QString> labelled[] = {
        {"created", s.toolCreated()}, {"saved", s.toolSaved()}, {"saved_as", s.toolSaved()},
        {"renamed", s.toolRenamed()}, {"copy", s.toolCopy()},   {"opened", s.toolOpened()},
        {"deleted", s.toolDeleted()},
    };
    for (const auto &[key, label] : labelled) {
        const auto it = json.find(key);
        if (it != json.end() && it->is_string())
            return label + QStringLiteral(" : ") + fromJsonString(*it);
    }
    if (json.contains("moved"))
        return s.toolMoved(countOf(json["moved"]));
    if (json.contains("trashed"))
        return s.toolTrashed(countOf(json["trashed"]));
    if (json.contains("restored"))
        return s.toolRestored(scalar(json["restored"]));
    if (json.contains("imported"))
        return s.toolImported(scalar(json["imported"]));
    if (json.contains("changed"))
        return s.toolSettingsChanged(countOf(json["changed"]));
    if (const auto it = json.find("findings"); it != json.end() && it->is_array()) {
        // A missing sensitive_count shows as 0; it is not derived from the length of findings.
        const auto count = json.find("sensitive_count");
        return s.toolSensitive(count == json.end() ? QStringLiteral("0") : scalar(*count));
    }
    if (const auto it = json.find("content"); it != json.end() && it->is_string())
        return s.toolCharacters(int(fromJsonString(*it).size()));
    if (json.contains("row_count"))
        return s.toolRows(scalar(json["row_count"]));
    if (json.contains("net"))
        return s.toolNet(scalar(json["net"]));
    if (const auto it = json.find("plans"); it != json.end() && it->is_array() && !it->empty()
                                             && it->front().is_object()) {
        // No fees are compared here: the first plan is the one shown, so the phrase relies on the
        // list arriving cheapest first.
        const OrderedJson &first = it->front();
        const QString name = first.contains("operator") ? scalar(first["operator"]) : QString();
        const QString fee = first.contains("total_fee") ? scalar(first["total_fee"]) : QString();
        return s.toolCheapest(name, fee);
    }
    // An object with no known key is described by its size: {"a":1,"b":2} counts two fields. One
    // with added or updated gets the plain confirmation instead.
    if (!json.contains("added") && !json.contains("updated"))
        return s.toolFields(int(json.size()));
    return s.toolOk();
}

QString duration(std::chrono::milliseconds elapsed)
{
    const double seconds = double(elapsed.count()) / 1000.0;
    // 12400 ms gives "12 s" and 3440 ms gives "3.4 s".
    if (seconds >= 10.0)
        return QString::number(std::llround(seconds)) + QStringLiteral(" s");
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

} // namespace chat_text
