#pragma once

#include "features/assistant/application/chat_item.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

class AppStrings;
class AssistantChatController;

// The conversation's transcript as rows for a list view. Each change of the controller's state
// is compared with the rows shown, and only rows that changed are reported, so a streaming
// answer touches one delegate and a long transcript is never rebuilt.
class ChatTranscriptModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AssistantChatController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool awaitingAnswer READ awaitingAnswer NOTIFY stateChanged)
    Q_PROPERTY(QString preparing READ preparing NOTIFY stateChanged)
    // Busy, and waiting for the model: neither an answer being written nor a tool running.
    Q_PROPERTY(bool waitingForModel READ waitingForModel NOTIFY stateChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TextRole,
        ToolNameRole,
        ArgsSummaryRole,
        DetailRole,
        SummaryRole,
        StatusRole,
        StreamingRole,
        ElapsedMsRole,
        DurationRole,
        StartedAtRole,
        OptionsRole,
        AnswerRole,
        AttachmentsRole,
        ResultRole,
    };

    explicit ChatTranscriptModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AssistantChatController *controller() const { return _controller; }
    void setController(AssistantChatController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);

    int count() const { return int(_items.size()); }
    bool busy() const;
    bool awaitingAnswer() const;
    QString preparing() const;
    bool waitingForModel() const;

signals:
    void controllerChanged();
    void stringsChanged();
    void countChanged();
    void stateChanged();

private:
    void _sync();

    QPointer<AssistantChatController> _controller;
    QPointer<AppStrings> _strings;
    QList<ChatItem> _items;
};
