// The conversation controller against the loopback model server: a 20-step tool loop whose
// controller_ms_per_step counter is the controller's own time per step (the run's wall time
// minus the time spent waiting on the stream and in the tool, the event handling inside the
// stream counted back in), and restoring a saved conversation of 500 items.

#include <benchmark/benchmark.h>

#include "features/assistant/application/assistant_chat_controller.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "support/await.h"
#include "support/llm_scripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

// GCC 12 warns about designated initializers that leave members to their defaults.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

using namespace llm_scripts;

// Turns in which the model calls the tool. One more turn with plain text ends the loop, so a run
// makes steps + 1 requests.
constexpr int steps = 20;

// Times what the controller does not own: the stream's waiting and parsing.
struct Clock {
    // Wall time from calling the inner client's stream() to its end, sinkNs included.
    qint64 streamNs = 0;
    // The part of streamNs spent inside the controller's event handler, which is the controller's
    // own work.
    qint64 sinkNs = 0;
    qint64 toolNs = 0;
};

// Wraps the real client and adds up the time of its streams; the other calls pass straight
// through, untimed. It owns the inner client but only borrows the clock, which has to outlive it.
class TimedClient : public LlmClient {
public:
    TimedClient(std::unique_ptr<LlmClient> inner, Clock *clock) : _inner(std::move(inner)), _clock(clock) {}

    QCoro::Task<LlmReply> complete(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools) override
    {
        return _inner->complete(std::move(messages), std::move(system), std::move(tools));
    }
    QCoro::Task<void> stream(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools,
                             LlmEventSink onEvent) override
    {
        // A local copy lives in the coroutine's frame, so neither the sink nor the line after the
        // wait has to read a member of this object.
        Clock *clock = _clock;
        const LlmEventSink timedSink = [clock, onEvent](const LlmEvent &event) {
            QElapsedTimer timer;
            timer.start();
            onEvent(event);
            clock->sinkNs += timer.nsecsElapsed();
        };
        // Started before the inner call, so work done before its first suspension counts as well.
        // If the stream throws, the addition below is skipped and streamNs stays as it was.
        QElapsedTimer timer;
        timer.start();
        auto streaming = _inner->stream(std::move(messages), std::move(system), std::move(tools), timedSink);
        co_await std::move(streaming);
        clock->streamNs += timer.nsecsElapsed();
    }
    QCoro::Task<QStringList> listModels() override { return _inner->listModels(); }
    void cancel() override { _inner->cancel(); }

private:
    std::unique_ptr<LlmClient> _inner;
    Clock *_clock;
};

// Wires a controller to the scripted server, a store in `support` and one echo tool. The lambdas
// keep the clock as a bare pointer, so it must live longer than the controller built from them.
AssistantChatDeps deps(SseTestServer &server, Clock *clock, const QString &support)
{
    AssistantChatDeps d;
    const AssistantConfig config = [&] {
        AssistantConfig c = configFor(LlmProtocol::openai, server);
        // Far above the 20 tool turns, so the step limit is not what ends the loop.
        c.maxSteps = 100;
        return c;
    }();
    d.config = [config] { return config; };
    d.clientFactory = [clock](const AssistantConfig &c) -> std::unique_ptr<LlmClient> {
        return std::make_unique<TimedClient>(LlmClient::forConfig(c), clock);
    };
    d.store = std::make_shared<ChatStore>(support);
    d.tools = [clock] {
        return QList<AgentTool>{AgentTool{
            .name = QStringLiteral("echo"),
            .label = QStringLiteral("Écho"),
            .description = QStringLiteral("Renvoie ses arguments."),
            .run = [clock](ToolArgs args, AgentToolContext &) -> QCoro::Task<ToolResult> {
                // There is no suspension between start and stop, so this is the tool's work alone,
                // without event loop time.
                QElapsedTimer timer;
                timer.start();
                OrderedJson result = args.json();
                clock->toolNs += timer.nsecsElapsed();
                co_return ToolResult(result);
            }}};
    };
    return d;
}

// Each iteration gets its own folder, server and controller, set up while the timing is paused.
// The replies are queued in the order they are asked for: 20 turns with calls c0 to c19, then the
// closing text.
void BM_ToolLoop20Steps(benchmark::State &state)
{
    double controllerNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        SseTestServer server;
        for (int i = 0; i < steps; ++i)
            server.enqueue(SseTestServer::sse(
                turn(LlmProtocol::openai, {"Je ", "regarde ", "l'étape ", QString::number(i)},
                     {{QString("c%1").arg(i), "echo", OrderedJson{{"step", i}, {"text", std::string(2000, 'x')}}}}),
                0));
        server.enqueue(SseTestServer::sse(turn(LlmProtocol::openai, {"Fini."}), 0));
        Clock clock;
        // Declared last, so it is destroyed first, while the clock, server and folder it uses
        // still exist.
        AssistantChatController chat(deps(server, &clock, dir.path()));
        // Waiting for the restore here keeps it out of the time of send().
        awaitSync(chat.restored());
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        awaitSync(chat.send("Vingt étapes"));
        const qint64 total = timer.nsecsElapsed();

        state.PauseTiming();
        // The user's message and the final answer make 2 items, and each step adds its text and
        // its tool call: 2 + 2 × 20 = 42.
        if (chat.state().items.size() != 2 + 2 * steps)
            state.SkipWithError("the loop did not run its twenty steps");
        // With 50 ms in total, 40 ms of streaming of which 10 ms in the sink, and 1 ms in the
        // tool, the controller's share is 50 - (40 - 10) - 1 = 19 ms.
        controllerNs += double(total - (clock.streamNs - clock.sinkNs) - clock.toolNs);
        // The save has to finish before the folder is deleted at the end of the iteration.
        awaitSync(chat.saved());
        state.ResumeTiming();
    }
    // Nanoseconds to milliseconds, per run and per request: 420e6 ns over 10 runs is 42 ms a run,
    // and over 21 requests 2 ms each.
    state.counters["controller_ms_per_step"] = controllerNs / 1e6 / double(state.iterations()) / (steps + 1);
}

void BM_Restore500Items(benchmark::State &state)
{
    QTemporaryDir dir;
    ChatStore store(dir.path());
    OrderedJson items = OrderedJson::array();
    OrderedJson history = OrderedJson::array();
    // Even indices add a tool call with a 1,000-character result, odd ones a 400-character answer,
    // so 250 of each. Items and history grow together, one entry each per turn.
    for (int i = 0; i < 500; ++i) {
        if (i % 2 == 0) {
            items.push_back({{"kind", "tool"}, {"text", "Lister"}, {"toolName", "list_folder"},
                             {"args", {{"path", "Clients"}}}, {"result", std::string(1000, 'r')}, {"status", "done"},
                             {"startedAt", "2026-03-01T10:00:00.000"}, {"endedAt", "2026-03-01T10:00:01.000"}});
            history.push_back(ChatMessage::tool({{"c", "list_folder", QString(1000, u'r'), false}}).toJson());
        } else {
            items.push_back({{"kind", "assistant"}, {"text", std::string(400, 'a')}});
            history.push_back(ChatMessage::assistant(QString(400, u'a'), {{"c", "list_folder", OrderedJson::object()}}).toJson());
        }
    }
    // Saved once before the loop; each iteration restores the same conversation into a new
    // controller.
    awaitSync(store.save({{"version", 1}, {"items", items}, {"history", history}}));
    SseTestServer server;
    Clock clock;
    for (auto _ : state) {
        AssistantChatController chat(deps(server, &clock, dir.path()));
        awaitSync(chat.restored());
        if (chat.state().items.size() != 500)
            state.SkipWithError("not restored");
    }
    state.counters["items"] = 500;
}

// Real time, because much of a run is spent waiting on the event loop, which CPU time would leave
// out.
BENCHMARK(BM_ToolLoop20Steps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Restore500Items)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken its own flags out of argv, so whatever is left is a mistyped option
    // and stops the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
