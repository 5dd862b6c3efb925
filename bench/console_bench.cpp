// The console's costs: laying out large values, one Get of a large table
// through the window, and a long run of Do entries. Each size family carries
// a complexity fit, so a cost that grows faster than linearly shows up as a
// poor fit to O(N) rather than as a slow number.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/mdulQuenlo.h"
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
