// The console's costs: laying out large values, one Get of a large table
// through the window, and a long run of Do entries. Each size family carries
// a complexity fit, so a cost that grows faster than linearly shows up as a
// poor fit to O(N) rather than as a slow number.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/get_sentence.h"
#include "engine/mdulQuenlo.h"
#include "window/EngineWorker.h"
#include "window/frmQuenlo.h"

using engine::JValue;

namespace {

// A rows x columns table of the numbers 0, 1, 2, ... as an engine returns it.
JValue table(qint64 rows, qint64 columns)
{
    QVector<JValue> elements;
    elements.reserve(rows * columns);
    for (qint64 k = 0; k < rows * columns; ++k)
        elements.push_back(JValue::fromInteger(k));
    return JValue::fromArray({rows, columns}, std::move(elements));
}

JValue list(qint64 n)
{
    QVector<JValue> elements;
    elements.reserve(n);
    for (qint64 k = 0; k < n; ++k)
        elements.push_back(JValue::fromInteger(k));
    return JValue::fromArray({n}, std::move(elements));
}

void layOutRepeatedly(benchmark::State& state, const JValue& value)
{
    engine::StringHolder holder;
    for (auto _ : state) {
        mdulQuenlo::ShowValue(value, holder);
        benchmark::DoNotOptimize(holder.text().size());
    }
    state.SetComplexityN(state.range(0));
    state.counters["chars"] = double(holder.text().size());
}

void BM_ShowValueTable(benchmark::State& state)
{
    layOutRepeatedly(state, table(state.range(0), 1000));
}
BENCHMARK(BM_ShowValueTable)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ShowValueList(benchmark::State& state)
{
    layOutRepeatedly(state, list(state.range(0)));
}
BENCHMARK(BM_ShowValueList)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// An engine that answers every Do with 0 and every GetB with one fixed value.
class FixedEngine : public engine::JEngine {
public:
    explicit FixedEngine(JValue value) : m_value(std::move(value)) {}
    int Do(const QString&) override { return 0; }
    int GetB(const QString&, JValue& value) override
    {
        value = m_value;
        return 0;
    }
    void Clear() override {}
    void Interrupt() override {}

private:
    JValue m_value;
};

// A shown window on the offscreen platform, loaded with the given engine.
class Console {
public:
    explicit Console(mdulQuenlo::EngineFactory makeEngine) : m_form(std::move(makeEngine))
    {
        m_form.Form_Load();
        m_form.show();
        QApplication::processEvents();
    }

    // Enter in a command line, then whatever the window does until the
    // command's entry is in and the window is idle.
    void enter(QLineEdit* line)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(line, &press);
        while (m_form.isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    }
    void clear()
    {
        m_form.mnuClearJ->trigger();
        QApplication::processEvents();
    }
    frmQuenlo& form() { return m_form; }

private:
    frmQuenlo m_form;
};

void BM_GetTableThroughWindow(benchmark::State& state)
{
    const JValue value = table(state.range(0), 1000);
    Console console([&] { return std::make_unique<FixedEngine>(value); });
    console.form().GetText->setText(QStringLiteral("t"));
    for (auto _ : state) {
        state.PauseTiming();
        console.clear();
        console.form().GetText->setText(QStringLiteral("t"));
        state.ResumeTiming();
        console.enter(console.form().GetText);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GetTableThroughWindow)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same Get with our J engine behind the window: i. 1000 1000 is computed,
// fetched, laid out and appended.
void BM_GetTableBuiltinEngine(benchmark::State& state)
{
    Console console(&engine::makeBuiltinEngine);
    const QString sentence = QStringLiteral("i. %1 1000").arg(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        console.clear();
        console.form().GetText->setText(sentence);
        state.ResumeTiming();
        console.enter(console.form().GetText);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GetTableBuiltinEngine)->Arg(1000)->Unit(benchmark::kMillisecond);

// The cost of the engine's own thread: one Do and one Get of our engine
// called directly, against the same calls posted to the window's engine
// thread with the result handed back to the event loop.
constexpr const char* kSmallDo = "x=. 1";
constexpr const char* kSmallGet = "i. 3";

void getDirect(engine::JEngine& e)
{
    e.Do(engine::getSentence(QString::fromLatin1(kSmallGet)));
    JValue value;
    e.GetB(engine::getName(), value);
    engine::StringHolder holder;
    mdulQuenlo::ShowValue(value, holder);
    benchmark::DoNotOptimize(holder.text().size());
}

void BM_CallDirect(benchmark::State& state)
{
    std::unique_ptr<engine::JEngine> e = engine::makeBuiltinEngine();
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(e->Do(QString::fromLatin1(kSmallDo)));
        else
            getDirect(*e);
    }
    state.SetLabel(state.range(0) == 0 ? "Do" : "Get");
}
BENCHMARK(BM_CallDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CallOnEngineThread(benchmark::State& state)
{
    std::unique_ptr<engine::JEngine> e = engine::makeBuiltinEngine();
    window::EngineWorker worker;
    QObject receiver;
    for (auto _ : state) {
        bool done = false;
        worker.post(
            [&] {
                if (state.range(0) == 0)
                    benchmark::DoNotOptimize(e->Do(QString::fromLatin1(kSmallDo)));
                else
                    getDirect(*e);
            },
            &receiver, [&] { done = true; });
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.SetLabel(state.range(0) == 0 ? "Do" : "Get");
}
BENCHMARK(BM_CallOnEngineThread)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The process's peak memory since the last reset, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A Get of a huge value through the window with our engine, until its entry
// is in. Counters: the longest time the window's thread went without
// handling its events (how long it did not take keys), the peak memory
// during the Get, and the memory left after Clear-J.
void BM_GetHugeList(benchmark::State& state)
{
    Console console(&engine::makeBuiltinEngine);
    const QString sentence = QStringLiteral("i. %1").arg(state.range(0));
    double longestStall = 0, peak = 0, afterClear = 0;
    for (auto _ : state) {
        state.PauseTiming();
        console.clear();
        console.form().GetText->setText(sentence);
        resetPeak();
        QElapsedTimer tick;
        tick.start();
        QTimer heartbeat;
        heartbeat.setInterval(5);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(tick.elapsed()));
            tick.restart();
        });
        heartbeat.start();
        state.ResumeTiming();
        console.enter(console.form().GetText);
        state.PauseTiming();
        heartbeat.stop();
        peak = peakMegabytes();
        console.clear();
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        afterClear = status.readAll().split(' ').value(1).toDouble() * 4096 / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["peak_MB"] = peak;
    state.counters["after_ClearJ_MB"] = afterClear;
}
BENCHMARK(BM_GetHugeList)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DoEntries(benchmark::State& state)
{
    Console console([] { return std::make_unique<FixedEngine>(JValue()); });
    for (auto _ : state) {
        state.PauseTiming();
        console.clear();
        console.form().DoText->setText(QStringLiteral("x=. x + 1"));
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            console.enter(console.form().DoText);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DoEntries)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// How long a running sentence takes to stop once the user interrupts it:
// the sentence runs on a thread of its own, as in the console, and is
// interrupted after 300 ms; the time measured runs from Interrupt to the
// end of Do. The counter "code" is Do's answer (1: J's attention interrupt).
const char* const kLongSentences[] = {
    "{{ while. 1 do. end. }} 0",
    "# i. 1e9",
    "# ? 1e8 $ 0",
    "# /:~ 1e8 ?@$ 0",
    "# /:~ i. - 1e8",
    "{{ if. y < 2 do. y else. ($: y - 1) + $: y - 2 end. }} 40",
    "{{ 0 $ $: y + 1 }} 0",
    "# \": i. 1e7",
    "i. 3e6 1",
};

void BM_StopLatency(benchmark::State& state)
{
    const QString sentence = QString::fromLatin1(kLongSentences[state.range(0)]);
    state.SetLabel(sentence.toStdString());
    std::unique_ptr<engine::JEngine> engine = engine::makeBuiltinEngine();
    int code = -1;
    for (auto _ : state) {
        std::atomic<bool> ended{false};
        std::chrono::steady_clock::time_point endedAt;
        std::thread runner([&] {
            code = engine->Do(sentence);
            endedAt = std::chrono::steady_clock::now();
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto interruptedAt = std::chrono::steady_clock::now();
        engine->Interrupt();
        runner.join();
        state.SetIterationTime(ended && endedAt > interruptedAt
                                   ? std::chrono::duration<double>(endedAt - interruptedAt).count()
                                   : 0.0);
        engine->Clear();
    }
    state.counters["code"] = code;
}
BENCHMARK(BM_StopLatency)->DenseRange(0, int(std::size(kLongSentences)) - 1)->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;  // the window reads its geometry from here, not the user's store
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
