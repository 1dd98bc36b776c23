#pragma once

#include "core/services/json_util.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// "assistant_chat.json" in the application-support folder: the conversation as one object.
// Every file access runs on a worker.
class ChatStore {
public:
    explicit ChatStore(QString supportDir);
    virtual ~ChatStore() = default;

    QString filePath() const;

    // Nothing when the file is missing, unreadable, not JSON or not an object.
    virtual QCoro::Task<std::optional<OrderedJson>> load();
    // Compact, atomic; a failure leaves the previous file and is swallowed.
    virtual QCoro::Task<void> save(OrderedJson object);
    // Deletes the file when it exists; failures are swallowed.
    virtual QCoro::Task<void> clear();

private:
    QString _supportDir;
};
