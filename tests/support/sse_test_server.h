/*
 * Plays the service's side of an HTTP exchange inside the test's own event loop. A test queues
 * responses, and each complete request takes the next one in order of arrival, whatever its path.
 * A connection gathers bytes in _read() until headers and body are there, then _play() sends the
 * response step by step on timers. Nothing here blocks, so the loop must run for the server to
 * make progress. A connection answers one request; later bytes on it are ignored.
 */
#pragma once

#include "core/services/json_util.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A scripted HTTP/1.1 server on 127.0.0.1 for the model-service clients: it records each
// request and plays the next queued response, piece by piece with pauses, then closes, drops
// or holds the connection.
class SseTestServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path; // with the query
        // A header sent twice keeps its last value.
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        // A body that does not parse gives a null value instead of an error.
        OrderedJson json() const { return parseJson(body).value_or(OrderedJson()); }
    };
    enum class Ending { close, drop, hold };
    struct Step {
        QByteArray bytes;
        int pauseMs = 0; // before these bytes
    };
    struct Response {
        QList<Step> steps;
        Ending ending = Ending::close;
    };

    SseTestServer()
    {
        // Port 0 lets the system pick a free port, so servers in parallel test runs do not
        // collide; url() reports the one chosen.
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _accept(socket);
        });
    }

    QString url(const QString &path = QString()) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()) + path;
    }
    void enqueue(Response response) { _queue.append(std::move(response)); }
    const QList<Request> &requests() const { return _requests; }
    // Connections the client closed while the server still held them open.
    int closedByClient() const { return _closedByClient; }

    static QByteArray statusLine(int status)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    }

    // A whole body with its length.
    static Response json(int status, const QByteArray &body,
                         const QByteArray &type = "application/json")
    {
        return {{{statusLine(status) + "content-type: " + type + "\r\ncontent-length: "
                      + QByteArray::number(body.size()) + "\r\nconnection: close\r\n\r\n" + body,
                  0}},
                Ending::close};
    }

    // An event stream in chunked encoding, one chunk per piece, each after a pause.
    static Response sse(const QList<QByteArray> &pieces, int pauseMs = 3, Ending ending = Ending::close)
    {
        Response response;
        response.steps.append({statusLine(200)
                                   + "content-type: text/event-stream\r\ntransfer-encoding: chunked\r\n"
                                     "connection: close\r\n\r\n",
                               0});
        // The chunk size is in hexadecimal and leaves out the line ends: a piece of 26 bytes is
        // sent as "1a", a line end, the piece and a line end. Pieces must not be empty, since a
        // size of 0 marks the end of the body.
        for (const auto &piece : pieces)
            response.steps.append({QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n", pauseMs});
        // With drop or hold the closing chunk is left out, so the client sees a body that has not
        // ended.
        if (ending == Ending::close)
            response.steps.append({"0\r\n\r\n", pauseMs});
        response.ending = ending;
        return response;
    }

    // `text` cut into pieces of `size` bytes, wherever that falls.
    static QList<QByteArray> pieces(const QByteArray &text, int size = 7)
    {
        QList<QByteArray> out;
        for (qsizetype i = 0; i < text.size(); i += size)
            out.append(text.mid(i, size));
        return out;
    }

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray input;
        bool answered = false;
        bool holding = false;
    };

    void _accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { _read(connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            // The server never closes a held connection while it runs, so a disconnect here comes
            // from the other side.
            if (connection->holding)
                ++_closedByClient;
        });
    }

    void _read(const std::shared_ptr<Connection> &c)
    {
        // A request may arrive in several reads, so the bytes add up here and the headers are
        // parsed afresh until the body is complete.
        c->input += c->socket->readAll();
        if (c->answered)
            return;
        const qsizetype end = c->input.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = c->input.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With the blank line found at byte 100 and a length of 20, this waits until 124 bytes are
        // in: 100, the 4 separator bytes and the body. A missing length counts as 0.
        if (c->input.size() - (end + 4) < length)
            return;
        request.body = c->input.mid(end + 4, length);
        c->answered = true;
        _requests.append(request);
        // A request beyond the script gets a 500 at once, so the client fails instead of waiting.
        Response response = _queue.isEmpty() ? json(500, "{}") : _queue.takeFirst();
        // Set before the first step, so a client that leaves in the middle of the stream is
        // counted too.
        c->holding = response.ending == Ending::hold;
        _play(c->socket, std::move(response), 0);
    }

    void _play(QPointer<QTcpSocket> socket, Response response, qsizetype step)
    {
        if (!socket)
            return;
        // All steps are sent. close lets pending bytes go out first, drop aborts after a delay,
        // and hold does nothing, which leaves the socket open.
        if (step == response.steps.size()) {
            if (response.ending == Ending::close)
                socket->disconnectFromHost();
            else if (response.ending == Ending::drop)
                // Late enough for the bytes already written to reach the client.
                QTimer::singleShot(50, this, [socket] {
                    if (socket)
                        socket->abort();
                });
            return;
        }
        const Step next = response.steps[step];
        QTimer::singleShot(next.pauseMs, this, [this, socket, response, step, next] {
            // Checked again because the socket may have been destroyed during the pause.
            if (!socket)
                return;
            socket->write(next.bytes);
            socket->flush();
            _play(socket, response, step + 1);
        });
    }

    QTcpServer _server;
    QList<Response> _queue;
    QList<Request> _requests;
    int _closedByClient = 0;
};
