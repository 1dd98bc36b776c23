#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QQmlEngine>

#include <memory>

class AssistantChatController;

// Lends the chat page's confirmation dialog and navigation to the conversation while the page
// exists. A confirmation left open when the page goes away counts as refused.
class ChatScreenLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AssistantChatController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit ChatScreenLink(QObject *parent = nullptr);
    ~ChatScreenLink() override;

    AssistantChatController *controller() const { return _controller; }
    void setController(AssistantChatController *controller);

    // The dialog's answer to confirmRequested(id, …).
    Q_INVOKABLE void reply(int id, bool allowed);

signals:
    void controllerChanged();
    void confirmRequested(int id, const QString &title, const QString &message);
    void navigateRequested(const QString &route, bool push);

private:
    void _detach();
    void _denyAll();

    QPointer<AssistantChatController> _controller;
    int _nextId = 0;
    // Shared with the handler so a request outliving this object still finds its promise.
    std::shared_ptr<QHash<int, std::shared_ptr<QPromise<bool>>>> _pending =
        std::make_shared<QHash<int, std::shared_ptr<QPromise<bool>>>>();
};
