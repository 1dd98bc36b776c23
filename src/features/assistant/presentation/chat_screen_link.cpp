/*
 * Hands the controller two callbacks and turns its requests into signals for QML. A confirmation
 * stores a promise under a new id, emits confirmRequested() and leaves the caller awaiting the
 * future. reply() with that id, or the destructor, resolves it.
 */
#include "chat_screen_link.h"

#include "features/assistant/application/assistant_chat_controller.h"

#include <QCoroFuture>

namespace {

// A plain function: the frame holds its own future, never the link.
QCoro::Task<bool> awaitReply(QFuture<bool> future)
{
    const bool allowed = co_await future;
    co_return allowed;
}

} // namespace

ChatScreenLink::ChatScreenLink(QObject *parent) : QObject(parent) {}

ChatScreenLink::~ChatScreenLink()
{
    _detach();
    _denyAll();
}

void ChatScreenLink::setController(AssistantChatController *controller)
{
    if (controller == _controller)
        return;
    _detach();
    _controller = controller;
    if (_controller) {
        QPointer<ChatScreenLink> self(this);
        auto pending = _pending;
        _controller->attachScreen(
            this,
            [self, pending](QString title, QString message) -> QCoro::Task<bool> {
                auto promise = std::make_shared<QPromise<bool>>();
                promise->start();
                QFuture<bool> future = promise->future();
                // With the link gone nobody could answer, so the request resolves to false at
                // once.
                if (!self) {
                    promise->addResult(false);
                    promise->finish();
                } else {
                    const int id = ++self->_nextId;
                    // Stored before the signal goes out, because a slot may call reply() straight
                    // from it.
                    pending->insert(id, promise);
                    emit self->confirmRequested(id, title, message);
                }
                return awaitReply(future);
            },
            [self](QString route, bool push) {
                if (self)
                    emit self->navigateRequested(route, push);
            });
    }
    emit controllerChanged();
}

void ChatScreenLink::reply(int id, bool allowed)
{
    // take() removes the entry, so a second reply or an unknown id yields null and is ignored.
    const auto promise = _pending->take(id);
    if (!promise)
        return;
    promise->addResult(allowed);
    promise->finish();
}

void ChatScreenLink::_detach()
{
    if (_controller)
        _controller->detachScreen(this);
}

void ChatScreenLink::_denyAll()
{
    // Emptied before any promise finishes, so a reply() arriving meanwhile finds nothing and the
    // loop walks its own copy.
    const auto open = std::exchange(*_pending, {});
    for (const auto &promise : open) {
        promise->addResult(false);
        promise->finish();
    }
}
