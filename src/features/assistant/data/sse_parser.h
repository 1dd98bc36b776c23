#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <stdexcept>

struct SseRecord {
    QString data;
    std::optional<QString> event;

    bool operator==(const SseRecord &) const = default;
};

// Bytes that are not UTF-8 end an event stream with this.
class SseDecodeError : public std::runtime_error {
public:
    SseDecodeError() : std::runtime_error("malformed UTF-8 in event stream") {}
};

// Incremental server-sent-events reader: bytes may arrive split anywhere, even inside a
// UTF-8 sequence or between the CR and LF of one line end.
class SseParser {
public:
    QList<SseRecord> feed(const QByteArray &bytes);
    // The end of the input: a record with data but no closing empty line is still emitted.
    QList<SseRecord> finish();

private:
    void _line(const QString &line, QList<SseRecord> &out);
    void _emit(QList<SseRecord> &out);

    QStringDecoder _decoder{QStringDecoder::Utf8};
    QString _pending;
    bool _skipLf = false;
    QString _data;
    bool _seenData = false;
    std::optional<QString> _event;
};

// The records of a whole input.
QList<SseRecord> parseSse(const QByteArray &bytes);
