/*
 * Splits a byte stream into lines and gathers their fields into records, each closed by an empty
 * line. Decoder, partial line and open record persist between `feed` calls; `finish` flushes the
 * rest.
 */
#include "features/assistant/data/sse_parser.h"

QList<SseRecord> SseParser::feed(const QByteArray &bytes)
{
    QList<SseRecord> out;
    const QString text = _decoder.decode(bytes);
    if (_decoder.hasError())
        throw SseDecodeError();
    for (const QChar c : text) {
        // Set by a CR, even one that ended the previous chunk, so CR LF counts as one line end and
        // not as an extra empty line.
        if (_skipLf) {
            _skipLf = false;
            if (c == u'\n')
                continue;
        }
        if (c == u'\r' || c == u'\n') {
            _skipLf = c == u'\r';
            _line(std::exchange(_pending, QString()), out);
        } else {
            _pending.append(c);
        }
    }
    return out;
}

QList<SseRecord> SseParser::finish()
{
    QList<SseRecord> out;
    if (!_pending.isEmpty())
        _line(std::exchange(_pending, QString()), out);
    if (_seenData)
        _emit(out);
    return out;
}

void SseParser::_emit(QList<SseRecord> &out)
{
    // An event name without data yields no record, and is forgotten.
    if (_seenData)
        out.append({_data, _event});
    _data.clear();
    _seenData = false;
    _event.reset();
}

void SseParser::_line(const QString &line, QList<SseRecord> &out)
{
    if (line.isEmpty()) {
        _emit(out);
        return;
    }
    if (line.startsWith(u':'))
        return;
    const qsizetype colon = line.indexOf(u':');
    const QString field = colon < 0 ? line : line.left(colon);
    QString value = colon < 0 ? QString() : line.mid(colon + 1);
    // Only one space is dropped: "data:  x" gives " x".
    if (value.startsWith(u' '))
        value.remove(0, 1);
    if (field == u"event") {
        _event = value;
    } else if (field == u"data") {
        // Two data lines a and b become "a\nb"; the flag, not the text, decides, so an empty first
        // line counts.
        if (_seenData)
            _data.append(u'\n');
        _data.append(value);
        _seenData = true;
    }
}

QList<SseRecord> parseSse(const QByteArray &bytes)
{
    SseParser parser;
    auto records = parser.feed(bytes);
    records += parser.finish();
    return records;
}
