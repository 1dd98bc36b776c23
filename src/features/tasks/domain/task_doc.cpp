/*
 * Turns tasks into JSON and back, each level handing its children to the level below. Reading is
 * strict about one thing, a text "id"; other fields fall back to defaults. A block or item without
 * such an id is dropped alone, so one damaged entry does not cost the rest of the task.
 */
#include "features/tasks/domain/task_doc.h"

#include <QUuid>

namespace {

// A missing key and a value of another type both give an empty text: "title": 5 reads as no title.
QString textOf(const OrderedJson &json, const char *key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The readers below pass this gate first, so textOf and timeOf are given an object. An empty text
// is accepted as an id.
bool hasTextId(const OrderedJson &json)
{
    if (!json.is_object())
        return false;
    const auto it = json.find("id");
    return it != json.end() && it->is_string();
}

// Any value turned into text and read as ISO-8601; the current time when that fails.
QDateTime timeOf(const OrderedJson &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return QDateTime::currentDateTime();
    // A value that is not text goes through its JSON form: null becomes "null", which is no date,
    // so the current time is used.
    const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                         : QString::fromStdString(it->dump());
    // A text without a zone is read as local time, which matches what taskTimestamp writes.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time : QDateTime::currentDateTime();
}

} // namespace

// Converted to local time first because the format carries no zone: 12:00 UTC is written as
// 14:00:00.000 where local time is two hours ahead.
QString taskTimestamp(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString newTaskId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

OrderedJson ChecklistItem::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = id.toStdString();
    json["text"] = text.toStdString();
    json["done"] = done;
    return json;
}

std::optional<ChecklistItem> ChecklistItem::tryFromJson(const OrderedJson &json)
{
    if (!hasTextId(json))
        return std::nullopt;
    const auto done = json.find("done");
    // Only a JSON true counts as done; 1 or "true" reads as not done. The checks run in this order
    // because get<bool> throws on another type.
    return ChecklistItem{textOf(json, "id"), textOf(json, "text"),
                         done != json.end() && done->is_boolean() && done->get<bool>()};
}

OrderedJson TaskBlock::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = id.toStdString();
    json["type"] = kind == TaskBlockKind::checklist ? "checklist" : "text";
    json["text"] = text.toStdString();
    // Items are written for checklists only, so those held by a text block do not come back after
    // a save and load.
    if (kind == TaskBlockKind::checklist) {
        OrderedJson list = OrderedJson::array();
        for (const auto &item : items)
            list.push_back(item.toJson());
        json["items"] = std::move(list);
    }
    return json;
}

std::optional<TaskBlock> TaskBlock::tryFromJson(const OrderedJson &json)
{
    if (!hasTextId(json))
        return std::nullopt;
    TaskBlock block;
    block.id = textOf(json, "id");
    const auto type = json.find("type");
    // A missing or unknown type falls back to a text block instead of rejecting it.
    block.kind = type != json.end() && type->is_string() && type->get<std::string>() == "checklist"
                     ? TaskBlockKind::checklist
                     : TaskBlockKind::text;
    block.text = textOf(json, "text");
    const auto items = json.find("items");
    // Read whatever the kind is; anything but an array leaves the block without items.
    if (items != json.end() && items->is_array())
        for (const auto &value : *items)
            if (auto item = ChecklistItem::tryFromJson(value))
                block.items.append(std::move(*item));
    return block;
}

// Counts over all blocks of either kind: blocks with 3 and 2 items give 5.
int TaskDoc::totalItems() const
{
    int total = 0;
    for (const auto &block : blocks)
        total += int(block.items.size());
    return total;
}

int TaskDoc::doneItems() const
{
    int done = 0;
    for (const auto &block : blocks)
        for (const auto &item : block.items)
            done += item.done ? 1 : 0;
    return done;
}

OrderedJson TaskDoc::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = id.toStdString();
    json["title"] = title.toStdString();
    json["createdAt"] = taskTimestamp(createdAt).toStdString();
    json["updatedAt"] = taskTimestamp(updatedAt).toStdString();
    OrderedJson list = OrderedJson::array();
    for (const auto &block : blocks)
        list.push_back(block.toJson());
    json["blocks"] = std::move(list);
    return json;
}

std::optional<TaskDoc> TaskDoc::tryFromJson(const OrderedJson &json)
{
    if (!hasTextId(json))
        return std::nullopt;
    TaskDoc doc;
    doc.id = textOf(json, "id");
    doc.title = textOf(json, "title");
    // A task without a usable date gets the time of this read, so the value differs from one read
    // to the next until it is saved.
    doc.createdAt = timeOf(json, "createdAt");
    doc.updatedAt = timeOf(json, "updatedAt");
    const auto blocks = json.find("blocks");
    if (blocks != json.end() && blocks->is_array())
        for (const auto &value : *blocks)
            if (auto block = TaskBlock::tryFromJson(value))
                doc.blocks.append(std::move(*block));
    return doc;
}

TaskDoc TaskDoc::create()
{
    // Taken once, so that both dates are equal; two readings of the clock could differ.
    const QDateTime now = QDateTime::currentDateTime();
    return TaskDoc{newTaskId(), QString(), now, now, {}};
}
