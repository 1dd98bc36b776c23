// The assistant's chat screen in a real window (run it under Xvfb with QSG_RENDER_LOOP=basic).
//   BM_StreamLongAnswer   an answer of 4,000 words with two code blocks, streamed one word per
//                         event at 100 events per second by a model server on its own thread:
//     stall_ms              the longest the UI thread was kept from running (StallProbe, 10 ms);
//     lag_max_ms            the longest time between the server writing a word and the first
//                           frame showing it; lag_p95_ms its 95th percentile.
//   BM_OpenTranscript500  a saved conversation of 500 items (answers with Markdown and code,
//                         reasoning, tool calls) opened on the chat screen:
//     open_ms               from creating the screen to the first frame with the transcript shown
//                           at its end;
//     rows_built            how many rows the list built (far fewer than 500 expected).
// Targets: no stall over 50 ms, lag under 100 ms; the transcript opens in under 500 ms.

#include <benchmark/benchmark.h>

#include "bench_screen.h"
#include "support/llm_scripts.h"
#include "support/stall_probe.h"

#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/assistant_config_controller.h"
#include "features/assistant/data/chat_store.h"
#include "features/assistant/presentation/rich_message_model.h"
#include "app/icon_image_provider.h"

#include <QGuiApplication>
#include <QMutex>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A monotonic clock common to all threads, so a time taken on the server's thread can be
// subtracted from one taken on the UI thread.
qint64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// About 4,000 words: paragraphs, headings, bullets, inline marks, paths and two code blocks.
QStringList answerWords()
{
    const QStringList vocabulary = QStringLiteral(
        "le prix du panier reste stable cette semaine mais la livraison vers Toamasina coûte plus cher "
        "les clientes demandent des photos nettes et des légendes courtes pour chaque article en stock")
        .split(u' ');
    QStringList words;
    int n = 0;
    // Adds lines + 2 entries, each a whole line or fence, so code arrives a line per event where
    // prose arrives a word per event.
    const auto code = [&words](int lines) {
        words << QStringLiteral("\n\n```python\n");
        for (int i = 0; i < lines; ++i)
            words << QStringLiteral("total_%1 = prix[%1] * quantite[%1]  # ligne %1\n").arg(i);
        words << QStringLiteral("```\n\n");
    };
    // The size is tested only between paragraphs, so the text ends on a whole one, a little over
    // the mark: 65 paragraphs of 61 entries, 9 headings and two code blocks of 26 make 4,026.
    for (int paragraph = 0; words.size() < 4000; ++paragraph) {
        if (paragraph % 8 == 0)
            words << QStringLiteral("\n\n## Partie %1\n\n").arg(paragraph / 8 + 1);
        if (paragraph == 10 || paragraph == 40)
            code(24);
        for (int w = 0; w < 60; ++w, ++n) {
            QString word = vocabulary.at(n % vocabulary.size());
            // `n` runs on across paragraphs and the first match wins, so word 0 is bold and not
            // code or a link. The link first comes at n = 409.
            if (n % 97 == 0)
                word = QStringLiteral("**") + word + QStringLiteral("**");
            else if (n % 131 == 0)
                word = QStringLiteral("`") + word + QStringLiteral("`");
            else if (n % 409 == 0)
                word = QStringLiteral("[[Clients/Ana/brief.md]]");
            // The space travels with the word it precedes, so joining the entries gives the exact
            // text and no event carries a lone space.
            words << (w == 0 ? word : QStringLiteral(" ") + word);
        }
        // Paragraphs 4, 9, 14 and so on end in a two-item list, the others in a full stop.
        words << (paragraph % 5 == 4 ? QStringLiteral("\n- point\n- autre point\n\n") : QStringLiteral(".\n\n"));
    }
    return words;
}

// A model server on its own thread, so a busy UI thread cannot slow the stream: each event is
// written at its due time (start + k × interval) and the time it actually left is kept.
class PacedServer : public QObject {
public:
    PacedServer(QList<QByteArray> events, int intervalMs) : _events(std::move(events)), _intervalNs(intervalMs * 1000000LL)
    {
        // Atomics can be neither copied nor moved, so the vector is built at its final size and
        // never grows. An entry stays 0 until its event is written.
        _sentNs = std::vector<std::atomic<qint64>>(_events.size());
    }
    // Must run on the server's own thread, since the listening socket, the connections and their
    // timers belong to the thread that creates them. port() is meaningful only after this has
    // returned.
    void listen()
    {
        _server = new QTcpServer(this);
        _server->listen(QHostAddress::LocalHost);
        _port = _server->serverPort();
        connect(_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = _server->nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request may come in several pieces. They are gathered here, and nothing is
                // answered until the headers and the whole body are in.
                _request += socket->readAll();
                if (_started || !_request.contains("\r\n\r\n"))
                    return;
                const qsizetype headerEnd = _request.indexOf("\r\n\r\n") + 4;
                // The search runs on a lowercase copy, so the header's case does not matter; 15 is
                // the length of "content-length:". From "Content-Length: 812\r\n..." the cut at
                // '\r' and the trim leave 812.
                const auto length = QByteArray(_request.mid(_request.toLower().indexOf("content-length:") + 15)).split('\r').value(0).trimmed().toLongLong();
                if (_request.size() - headerEnd < length)
                    return;
                // Set before the reply starts, so later data cannot start a second timer. It is
                // never reset: one server object streams its events once.
                _started = true;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
                _startNs = nowNs();
                auto *timer = new QTimer(socket);
                timer->setTimerType(Qt::PreciseTimer);
                timer->setInterval(1);
                connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
                    const qint64 now = nowNs();
                    // Due times count from the start, not from the last write, so a late tick
                    // catches up and delays nothing after it. With a 10 ms interval, a tick at 35
                    // ms has sent events 0 to 3.
                    while (_next < _events.size() && _startNs + _next * _intervalNs <= now) {
                        socket->write(_events.at(_next));
                        _sentNs[_next] = nowNs();
                        ++_next;
                    }
                    socket->flush();
                    if (_next == _events.size()) {
                        timer->stop();
                        // The reply announces no length, so closing the connection marks its end.
                        // Qt first sends what is still waiting to be written.
                        socket->disconnectFromHost();
                    }
                });
                timer->start();
            });
        });
    }
    quint16 port() const { return _port; }
    // May be called from another thread while events are still going out, hence the atomics. 0
    // means not sent yet.
    qint64 sentNs(qsizetype i) const { return _sentNs[i]; }

private:
    QList<QByteArray> _events;
    qint64 _intervalNs;
    std::vector<std::atomic<qint64>> _sentNs;
    QTcpServer *_server = nullptr;
    std::atomic<quint16> _port = 0;
    QByteArray _request;
    bool _started = false;
    qint64 _startNs = 0;
    qsizetype _next = 0;
};

// Delegates have no QObject parent: the answers' models are found through the item tree.
QList<RichMessageModel *> richModels(QQuickItem *root)
{
    QList<RichMessageModel *> out;
    // An item without a `blocks` property, or with another kind of object in it, gives null here
    // and is passed over, but its children are still searched.
    if (auto *model = qobject_cast<RichMessageModel *>(root->property("blocks").value<QObject *>()))
        out << model;
    for (QQuickItem *child : root->childItems())
        out += richModels(child);
    return out;
}

// Needs start() to have run, as the container is null before that. The saved configuration is
// awaited first, then the provider's settings are pointed at the local server, and only then is
// the provider selected.
void configure(BenchScreen &screen, quint16 port)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
    auto *config = screen.container->assistantConfig();
    awaitSync(config->loaded());
    awaitSync(config->setProviderSettings(LlmProviderKind::openai, {QStringLiteral("k"), QStringLiteral("bench"), base}));
    awaitSync(config->setProvider(LlmProviderKind::openai));
}

// Returns null if the chat page has not turned up within waitFor()'s default 10 seconds, so
// callers must check. The item belongs to the screen's page and dies with close().
QQuickItem *openChat(BenchScreen &screen)
{
    // Installed before the QML is created, so that the screen's icons can be resolved as it loads.
    IconImageProvider::install(screen.view.engine());
    screen.open("AssistantScreen { width: 1280; height: 800; routePath: \"/assistant\" }", {});
    QQuickItem *chat = nullptr;
    BenchScreen::waitFor([&] {
        chat = screen.page->findChild<QQuickItem *>(QStringLiteral("assistantChatPage"));
        return chat != nullptr;
    });
    return chat;
}

void BM_StreamLongAnswer(benchmark::State &state)
{
    const QStringList words = answerWords();
    QList<QByteArray> events;
    // Only the first event of each one-word turn is kept, so event k carries word k and sentNs(k)
    // is the time of that word. The events that end a reply are added once, after the loop.
    for (const QString &word : words)
        events += llm_scripts::turn(LlmProtocol::openai, {word}).first();
    events += llm_scripts::turn(LlmProtocol::openai, {}).mid(0);
    QList<qsizetype> shownAfter; // text length once word k is in
    // A running total: the first entries, of 15, 6 and 5 characters, give 15, 21 and 26.
    qsizetype length = 0;
    for (const QString &word : words)
        shownAfter << (length += word.size());

    for (auto _ : state) {
        QThread thread;
        auto *server = new PacedServer(events, 10);
        server->moveToThread(&thread);
        thread.start();
        // Blocks until listen() is done, so the port is known when configure() reads it.
        QMetaObject::invokeMethod(server, [server] { server->listen(); }, Qt::BlockingQueuedConnection);

        BenchScreen screen;
        screen.start(QSize(1280, 800));
        configure(screen, server->port());
        QQuickItem *chat = openChat(screen);
        if (!chat) {
            state.SkipWithError("no chat page");
            break;
        }
        // 0 marks a word no frame has shown yet.
        std::vector<qint64> shownNs(words.size(), 0);
        qsizetype firstUnseen = 0;
        // A direct connection runs in the thread that emits the signal, and with the basic render
        // loop that is the UI thread, so the items can be read here. A queued call would come
        // later than the frame and lengthen the lags.
        QObject::connect(&screen.view, &QQuickWindow::frameSwapped, &screen.view, [&] {
            const qint64 now = nowNs();
            qsizetype shown = 0;
            for (const auto *model : richModels(screen.page))
                shown = std::max<qsizetype>(shown, model->shownLength());
            // One frame can bring in several words, which then share its time: a shown length of
            // 26 covers the first three. The index only moves forward, so each word keeps the time
            // of its first frame.
            while (firstUnseen < words.size() && shownAfter.at(firstUnseen) <= shown)
                shownNs[firstUnseen++] = now;
        }, Qt::DirectConnection);

        // Started once the screen is up, so creating the window and the page does not count as a
        // stall.
        StallProbe probe;
        probe.start();
        screen.container->assistantChat()->submit(QStringLiteral("Écris un long texte."));
        // The finished answer is trimmed, so its last blank never shows: the run's end decides.
        BenchScreen::waitFor([&] { return !screen.container->assistantChat()->busy(); }, 180000);
        // busy() can fall before the last text is drawn, so the remaining frames get up to half a
        // second more.
        BenchScreen::waitFor([&] { return firstUnseen == words.size(); }, 500);
        probe.stop();
        // A run that ended on something else, such as an error, is only reported on the console;
        // its counters are still filled in.
        const auto &items = screen.container->assistantChat()->state().items;
        if (!items.isEmpty() && items.last().kind != ChatItemKind::assistant)
            qWarning().noquote() << "the run ended on" << enumName(items.last().kind) << items.last().text;

        std::vector<double> lags;
        for (qsizetype k = 0; k < words.size(); ++k) {
            // Words that were never shown, or never sent, are left out and do not count as a lag
            // of zero.
            if (shownNs[k] && server->sentNs(k))
                lags.push_back(double(shownNs[k] - server->sentNs(k)) / 1e6);
        }
        std::sort(lags.begin(), lags.end());
        state.counters["stall_ms"] = probe.longestStallMs();
        state.counters["lag_max_ms"] = lags.empty() ? -1 : lags.back();
        // The index is rounded down: with 4,025 lags it is 4,024 × 0.95 = 3,822. Without any lag
        // both counters are -1, which no real measure would give.
        state.counters["lag_p95_ms"] = lags.empty() ? -1 : lags[size_t(double(lags.size() - 1) * 0.95)];
        state.counters["words_shown"] = double(firstUnseen);
        state.counters["words"] = double(words.size());
        screen.close();
        // Deleted on its own thread, where its sockets and timer live. The call blocks, so the
        // server is gone before the thread's event loop is told to quit.
        QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
}

// Saves 500 items, 125 of each kind, in the store under `supportDir`. The last, 499, falls in the
// default case, so the transcript ends on an answer with Markdown and code.
void writeTranscript(const QString &supportDir)
{
    OrderedJson items = OrderedJson::array();
    const std::string answer =
        "## Bilan\n\nVoici le **résumé** de la semaine, avec `code` et [[Clients/Ana/brief.md]].\n\n"
        "- ventes en hausse\n- stock à refaire\n\n```python\nfor i in range(3):\n    print(i)\n```\n\nFin.";
    for (int i = 0; i < 500; ++i) {
        switch (i % 4) {
        case 0: items.push_back({{"kind", "user"}, {"text", "Question numéro " + std::to_string(i)}}); break;
        case 1:
            items.push_back({{"kind", "thinking"}, {"text", std::string(300, 'r')},
                             {"startedAt", "2026-03-01T10:00:00.000"}, {"endedAt", "2026-03-01T10:00:03.000"}});
            break;
        case 2:
            items.push_back({{"kind", "tool"}, {"text", "Lister"}, {"toolName", "list_folder"},
                             {"args", {{"path", "Clients"}}}, {"result", "[1,2,3]"}, {"status", "done"},
                             {"startedAt", "2026-03-01T10:00:00.000"}, {"endedAt", "2026-03-01T10:00:01.000"}});
            break;
        default: items.push_back({{"kind", "assistant"}, {"text", answer}}); break;
        }
    }
    ChatStore store(supportDir);
    awaitSync(store.save({{"version", 1}, {"items", items}, {"history", OrderedJson::array()}}));
}

void BM_OpenTranscript500(benchmark::State &state)
{
    for (auto _ : state) {
        BenchScreen screen;
        // Written to the same `support` folder that start() gives the services, and before
        // start(), so the controller finds the conversation when it restores.
        writeTranscript(screen.dir.filePath(QStringLiteral("support")));
        screen.start(QSize(1280, 800));
        // The restore is waited for before the clock starts, so open_ms covers building and
        // drawing the screen, not reading the file.
        awaitSync(screen.container->assistantChat()->restored());
        if (screen.container->assistantChat()->state().items.size() != 500) {
            state.SkipWithError("not restored");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        QQuickItem *chat = openChat(screen);
        QQuickItem *list = chat ? chat->findChild<QQuickItem *>(QStringLiteral("transcript")) : nullptr;
        if (!list) {
            state.SkipWithError("no transcript");
            break;
        }
        bool shown = false;
        const auto connection = QObject::connect(&screen.view, &QQuickWindow::frameSwapped, &screen.view, [&] {
            // The contentY of a list scrolled fully down: with an origin of 0, 30,000 of content,
            // a margin of 16 and a height of 700, it is 29,316. The origin is included because a
            // ListView may move it as it revises its estimate of rows not built yet.
            const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble()
                               + list->property("bottomMargin").toDouble() - list->height();
            // Once true it stays true, even if a later frame moves the list. All 500 rows must be
            // in the model, so a list still filling up does not pass. The tolerance lets the list
            // rest with or without its bottom margin, give or take a pixel: 29,299 to 29,333 in
            // the example above.
            shown = shown
                    || (list->property("count").toInt() == 500
                        && std::abs(list->property("contentY").toDouble() - end) <= list->property("bottomMargin").toDouble() + 1);
        });
        BenchScreen::waitFor([&] { return shown; }, 20000);
        const double openMs = double(clock.nsecsElapsed()) / 1e6;
        if (!shown)
            qWarning() << "transcript not at its end: count" << list->property("count") << "contentY"
                       << list->property("contentY") << "contentHeight" << list->property("contentHeight")
                       << "originY" << list->property("originY") << "height" << list->height();
        QObject::disconnect(connection);
        int rows = 0;
        // The content item can hold other children than rows, such as a highlight, so rows are
        // told by their object name.
        for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems())
            rows += child->objectName().startsWith(QStringLiteral("chatRow_")) ? 1 : 0;
        // -1 says the end was not reached within 20 seconds, so a timeout cannot pass for an
        // opening time.
        state.counters["open_ms"] = shown ? openMs : -1;
        state.counters["rows_built"] = rows;
        screen.close();
    }
}

} // namespace

// One iteration is long enough: about 4,000 events at 10 ms apart take some 40 seconds, well
// within the 180 allowed for the run.
BENCHMARK(BM_StreamLongAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The counters are assigned, not summed, so they show the last of the three openings, while the
// benchmark's time is the mean of whole iterations, set-up included.
BENCHMARK(BM_OpenTranscript500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    // Sends Qt's standard locations to test folders, so the run keeps out of the user's own data.
    // Set before anything asks for a path.
    QStandardPaths::setTestModeEnabled(true);
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded; later it
    // has no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
