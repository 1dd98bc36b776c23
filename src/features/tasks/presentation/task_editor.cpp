/*
 * Holds an editable copy of one task between the screen and the store. Loading attaches to the
 * shared holder of the task, reloads it and copies its value into _doc, unless the user has
 * already edited. Edits go to _doc and pass through _changed, which marks them dirty and restarts
 * the timer; the timer, saveNow or close then leads to _save. A finished save is published to the
 * holder so that its other observers see it. After setting tasks or taskId, load must be called,
 * because the setters only store the value and signal.
 */
#include "task_editor.h"

#include "core/services/detached.h"

#include <QVariantMap>

TaskEditor::TaskEditor(QObject *parent) : QObject(parent)
{
    // Single shot with a restart on each edit makes one save per pause: edits at 0, 300 and 600 ms
    // are saved once, at 1100 ms.
    _timer.setSingleShot(true);
    _timer.setInterval(500);
    connect(&_timer, &QTimer::timeout, this, &TaskEditor::_save);
}

TaskEditor::~TaskEditor()
{
    // The pending change is handed to the store before the holder is released, as release may drop
    // the holder. The save carries its own pointers and does not need the editor to finish.
    close();
    if (_holder)
        _holder->release(this);
}

void TaskEditor::setTasks(TasksState *tasks)
{
    if (tasks == _tasks)
        return;
    _tasks = tasks;
    emit tasksChanged();
}

void TaskEditor::setTaskId(const QString &id)
{
    if (id == _taskId)
        return;
    _taskId = id;
    emit taskIdChanged();
}

void TaskEditor::_attach()
{
    TaskDocHolder *holder = _tasks && _tasks->store() ? _tasks->task(_taskId) : nullptr;
    // Reopening the same holder keeps _edited, so a reload cannot overwrite what was typed; only a
    // different holder resets it.
    if (holder == _holder)
        return;
    if (_holder)
        _holder->release(this);
    _holder = holder;
    _edited = false;
    if (_holder)
        _holder->observe(this);
}

QVariantList TaskEditor::blocks() const
{
    QVariantList result;
    if (!_doc)
        return result;
    for (const auto &block : _doc->blocks) {
        QVariantList items;
        for (const auto &item : block.items)
            items.append(QVariantMap{{QStringLiteral("id"), item.id},
                                     {QStringLiteral("text"), item.text},
                                     {QStringLiteral("done"), item.done}});
        result.append(QVariantMap{
            {QStringLiteral("id"), block.id},
            {QStringLiteral("kind"), block.kind == TaskBlockKind::checklist ? QStringLiteral("checklist")
                                                                            : QStringLiteral("text")},
            {QStringLiteral("text"), block.text},
            {QStringLiteral("items"), items}});
    }
    return result;
}

void TaskEditor::load()
{
    runDetached(this, loadTask());
}

QCoro::Task<void> TaskEditor::loadTask()
{
    // The editor may be destroyed during the await, so everything after it goes through this
    // guarded pointer.
    const QPointer<TaskEditor> self(this);
    _attach();
    const QPointer<TaskDocHolder> holder = _holder;
    if (holder) {
        _loading = true;
        emit stateChanged();
        auto reloading = holder->reload();
        co_await std::move(reloading);
    }
    if (!self)
        co_return;
    // Another task was opened meanwhile: its own load shows it.
    if (self->_holder != holder)
        co_return;
    self->_loading = false;
    // Read after the reload has ended. On failure _doc stays as it was and loadFailed follows the
    // state signal.
    const bool failed = holder && holder->hasFailed();
    // What the user typed is never replaced by a read: once edited, the editor holds the newest
    // version (saved, being saved or pending), and a load that began before a save ends may
    // bring the older one.
    if (!self->_edited && !failed) {
        // Without a store there is no holder, and the editor shows no task.
        self->_doc = holder ? holder->value() : std::nullopt;
        emit self->blocksChanged();
        emit self->progressChanged();
    }
    emit self->stateChanged();
    if (failed)
        emit self->loadFailed();
}

TaskBlock *TaskEditor::_block(const QString &id)
{
    if (!_doc)
        return nullptr;
    // Iterating the non-const list detaches it from data shared with the holder, so edits through
    // the returned pointer stay in this editor. The pointer holds only until the list is next
    // changed.
    for (auto &block : _doc->blocks)
        if (block.id == id)
            return &block;
    return nullptr;
}

ChecklistItem *TaskEditor::_item(const QString &blockId, const QString &itemId)
{
    TaskBlock *block = _block(blockId);
    if (!block)
        return nullptr;
    for (auto &item : block->items)
        if (item.id == itemId)
            return &item;
    return nullptr;
}

// Common end of every edit. _dirty means a save is due and is cleared when one starts, while
// _edited stays set until another holder is attached.
void TaskEditor::_changed(bool structural)
{
    _dirty = true;
    _edited = true;
    _timer.start();
    if (structural)
        emit blocksChanged();
    emit progressChanged();
}

void TaskEditor::setTitle(const QString &title)
{
    // An equal value is ignored, so a field that writes back what it shows does not trigger a
    // save.
    if (!_doc || _doc->title == title)
        return;
    _doc->title = title;
    _changed(false);
}

void TaskEditor::setBlockText(const QString &blockId, const QString &text)
{
    TaskBlock *block = _block(blockId);
    if (!block || block->text == text)
        return;
    block->text = text;
    _changed(false);
}

void TaskEditor::setItemText(const QString &blockId, const QString &itemId, const QString &text)
{
    ChecklistItem *item = _item(blockId, itemId);
    if (!item || item->text == text)
        return;
    item->text = text;
    _changed(false);
}

void TaskEditor::setItemDone(const QString &blockId, const QString &itemId, bool done)
{
    ChecklistItem *item = _item(blockId, itemId);
    if (!item || item->done == done)
        return;
    item->done = done;
    _changed(false);
}

QString TaskEditor::addItem(const QString &blockId)
{
    TaskBlock *block = _block(blockId);
    if (!block)
        return QString();
    const QString id = newTaskId();
    block->items.append(ChecklistItem{id, QString(), false});
    _changed(true);
    return id;
}

void TaskEditor::removeItem(const QString &blockId, const QString &itemId)
{
    TaskBlock *block = _block(blockId);
    if (!block)
        return;
    // An unknown id removes nothing, and then neither the timer nor the signals fire.
    const auto removed = block->items.removeIf([&](const ChecklistItem &item) { return item.id == itemId; });
    if (removed > 0)
        _changed(true);
}

void TaskEditor::removeBlock(const QString &blockId)
{
    if (!_doc)
        return;
    const auto removed = _doc->blocks.removeIf([&](const TaskBlock &block) { return block.id == blockId; });
    if (removed > 0)
        _changed(true);
}

void TaskEditor::addTextBlock()
{
    if (!_doc)
        return;
    _doc->blocks.append(TaskBlock{newTaskId(), TaskBlockKind::text, QString(), {}});
    _changed(true);
}

void TaskEditor::addChecklist()
{
    if (!_doc)
        return;
    // A new checklist starts with one empty item, ready to be typed in.
    _doc->blocks.append(
        TaskBlock{newTaskId(), TaskBlockKind::checklist, QString(), {ChecklistItem{newTaskId(), QString(), false}}});
    _changed(true);
}

void TaskEditor::saveNow()
{
    // Stopped first, so that the timer does not fire a second save for the same change.
    _timer.stop();
    if (_dirty)
        _save();
}

void TaskEditor::close()
{
    saveNow();
}

void TaskEditor::_save()
{
    // With no store or no document nothing is written, and _dirty keeps its value.
    const auto store = _tasks ? _tasks->store() : nullptr;
    if (!store || !_doc)
        return;
    // Cleared before the save ends, not after: an edit made while it runs sets the flag again and
    // is not mistaken for saved.
    _dirty = false;
    // Not awaited by the editor; the store (shared) outlives a closed screen.
    runDetached(
        this,
        [](QPointer<TaskEditor> self, QPointer<TaskDocHolder> holder, [[maybe_unused]] std::shared_ptr<TaskStore> keep,
           QCoro::Task<TaskDoc> saving) -> QCoro::Task<void> {
            // What is used after this suspension comes in as parameters, which live in the
            // coroutine frame; captures would die with the temporary lambda. The document was
            // already copied when store->save was called, so later edits do not alter this write.
            const TaskDoc saved = co_await std::move(saving);
            if (holder)
                holder->publish(saved);
            if (self)
                emit self->saved();
        }(QPointer<TaskEditor>(this), _holder, store, store->save(*_doc)),
        [self = QPointer<TaskEditor>(this)](const AppError &) {
            if (!self)
                return;
            // The edits stay in the editor and are written by the next save (or closing).
            self->_dirty = true;
            emit self->saveFailed();
        });
}
