/*
 * Mirrors the controller's list of chat items as list rows. Each stateChanged of the controller
 * runs _sync(), which compares the new list with the rows held and emits a reset, or single-row
 * changes followed by an insert or removal at the end. data() then derives the display values from
 * the stored item. The busy, awaitingAnswer and preparing getters read straight through to the
 * controller, and _sync() ends with stateChanged so that bindings read them again.
 */
#include "chat_transcript_model.h"

#include "core/l10n/app_strings.h"
#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/chat_item_text.h"

namespace {

bool sameText(const QString &a, const QString &b)
{
    // Copies of a QString share one buffer, so equal address and size settle it without reading
    // characters. Equal text in separate buffers still matches through the full comparison.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

// Items only change through the fields copyWith touches; shared text is compared by address
// first, so an unchanged transcript costs a pointer test per row.
bool sameItem(const ChatItem &a, const ChatItem &b)
{
    // A field that can change after an item is created has to be compared here; otherwise _sync()
    // takes the row for unchanged and the view keeps the old value.
    return a.kind == b.kind && a.streaming == b.streaming && a.status == b.status && a.endedAt == b.endedAt
           && a.startedAt == b.startedAt && sameText(a.text, b.text) && sameText(a.result, b.result)
           && sameText(a.answer, b.answer) && a.toolName == b.toolName && a.options == b.options
           && a.attachments == b.attachments;
}

} // namespace

ChatTranscriptModel::ChatTranscriptModel(QObject *parent) : QAbstractListModel(parent) {}

int ChatTranscriptModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

QHash<int, QByteArray> ChatTranscriptModel::roleNames() const
{
    return {{KindRole, "kind"},
            {TextRole, "text"},
            {ToolNameRole, "toolName"},
            {ArgsSummaryRole, "argsSummary"},
            {DetailRole, "detail"},
            {SummaryRole, "summary"},
            {StatusRole, "status"},
            {StreamingRole, "streaming"},
            {ElapsedMsRole, "elapsedMs"},
            {DurationRole, "duration"},
            {StartedAtRole, "startedAt"},
            {OptionsRole, "options"},
            {AnswerRole, "answer"},
            {AttachmentsRole, "attachments"},
            {ResultRole, "result"}};
}

QVariant ChatTranscriptModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _items.size())
        return {};
    const ChatItem &item = _items.at(index.row());
    switch (role) {
    case KindRole: return enumName(item.kind);
    case TextRole: return item.text;
    case ToolNameRole: return item.toolName.value_or(QString());
    case ArgsSummaryRole: return chat_text::argumentSummary(item.args);
    case DetailRole: return chat_text::callDetail(item.toolName.value_or(QString()), item.args, item.result.value_or(QString()));
    case SummaryRole:
        // Denial is tested first, so a denied call shows the denial text whatever its result
        // holds. Without strings the summary stays empty until setStrings() reports the role as
        // changed.
        if (item.status == ToolStatus::denied)
            return _strings ? _strings->toolDenied() : QString();
        return _strings ? chat_text::resultSummary(item, *_strings) : QString();
    case StatusRole: return enumName(item.status);
    case StreamingRole: return item.streaming;
    case ElapsedMsRole: {
        // Running items count up in the view from startedAt.
        if (!item.endedAt)
            return -1;
        const auto elapsed = item.elapsed();
        return elapsed ? qint64(elapsed->count()) : qint64(-1);
    }
    case DurationRole: {
        // Empty while the item is running, matching the -1 of ElapsedMsRole.
        const auto elapsed = item.endedAt ? item.elapsed() : std::nullopt;
        return elapsed ? chat_text::duration(*elapsed) : QString();
    }
    case StartedAtRole: return item.startedAt ? item.startedAt->toMSecsSinceEpoch() : qint64(0);
    case OptionsRole: return item.options;
    case AnswerRole: return item.answer.value_or(QString());
    case AttachmentsRole: return item.attachments;
    case ResultRole: return item.result.value_or(QString());
    default: return {};
    }
}

void ChatTranscriptModel::setController(AssistantChatController *controller)
{
    if (controller == _controller)
        return;
    // The old controller must stop driving _sync() before the new one is connected.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &AssistantChatController::stateChanged, this, &ChatTranscriptModel::_sync);
    emit controllerChanged();
    // Fills the rows now rather than at the next stateChanged; a null controller gives an empty
    // list and so clears them.
    _sync();
}

void ChatTranscriptModel::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
    // Of the roles, only the summary is built from the strings, so the other values need not be
    // fetched again. The guard avoids asking for row -1 of an empty list.
    if (!_items.isEmpty())
        emit dataChanged(index(0), index(int(_items.size() - 1)), {SummaryRole});
}

bool ChatTranscriptModel::busy() const { return _controller && _controller->busy(); }

bool ChatTranscriptModel::awaitingAnswer() const { return _controller && _controller->awaitingAnswer(); }

QString ChatTranscriptModel::preparing() const { return _controller ? _controller->preparing() : QString(); }

bool ChatTranscriptModel::waitingForModel() const
{
    if (!busy())
        return false;
    if (_items.isEmpty())
        return true;
    const ChatItem &last = _items.last();
    // Only the last item counts: after a finished tool call the result is true, while a running
    // tool or a streaming answer makes it false.
    return !last.streaming && !(last.kind == ChatItemKind::tool && last.status == ToolStatus::running);
}

void ChatTranscriptModel::_sync()
{
    const QList<ChatItem> next = _controller ? _controller->state().items : QList<ChatItem>();
    const qsizetype oldCount = _items.size();
    const qsizetype common = std::min(oldCount, next.size());
    // A new conversation replaces everything at once.
    if (next.isEmpty() || oldCount == 0 || (common > 0 && !sameItem(_items.first(), next.first()))) {
        // Going from empty to empty needs no reset. Otherwise a differing first item marks another
        // conversation, and comparing the remaining rows would be pointless.
        if (oldCount != 0 || !next.isEmpty()) {
            beginResetModel();
            _items = next;
            endResetModel();
        }
    } else {
        for (qsizetype i = 0; i < common; ++i) {
            if (!sameItem(_items.at(i), next.at(i))) {
                // Replaced one by one while the row count is still the old one, so the indexes in
                // dataChanged stay valid before rows are added or removed.
                _items[i] = next.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        if (next.size() > common) {
            // With 3 rows held and 5 arriving, common is 3 and rows 3 to 4 are announced. _items
            // must still have its old size when this call is made.
            beginInsertRows({}, int(common), int(next.size() - 1));
            _items = next;
            endInsertRows();
        } else if (oldCount > common) {
            beginRemoveRows({}, int(common), int(oldCount - 1));
            _items = next;
            endRemoveRows();
        } else {
            // Taking the whole list even when the rows match makes their texts share the
            // controller's buffers, which lets the next comparison stop at the address test.
            _items = next;
        }
    }
    if (oldCount != _items.size())
        emit countChanged();
    emit stateChanged();
}
