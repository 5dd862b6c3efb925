// Benchmarks of the J engine: sentences run through a Session as a user
// types them, plus the atomic fast paths called directly. Report medians:
//   jbench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// A sentence that fails (one that gives nonce error, say) is reported as an
// error for that benchmark; the others still run.
#include <benchmark/benchmark.h>

#include <string>

#include "j/prim/atomic.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace {

// Runs the setup sentences once, then times `sentence`. Large results are
// assigned, so that what is timed is the computation and not the display.
void timeSentence(benchmark::State& state, std::initializer_list<const char*> setup, const char* sentence)
{
    j::Session session;
    for (const char* s : setup) {
        j::RunResult r = session.run(s);
        if (r.error) {
            state.SkipWithError(("setup failed: " + std::string(s) + " -> " + r.output).c_str());
            return;
        }
    }
    for (auto _ : state) {
        j::RunResult r = session.run(sentence);
        if (r.error) {
            state.SkipWithError(("sentence failed: " + std::string(sentence) + " -> " + r.output).c_str());
            break;
        }
        benchmark::DoNotOptimize(r.output.data());
    }
}

void BM_sumOfIntegers(benchmark::State& s) { timeSentence(s, {}, "+/ i. 1e7"); }
void BM_addFloatLists(benchmark::State& s)
{
    timeSentence(s, {"a =: 0.5 + i. 1e6", "b =: 0.25 * i. 1e6"}, "c =: a + b");
}
void BM_sortIntegers(benchmark::State& s) { timeSentence(s, {"v =: ? 1e6 $ 1000000"}, "w =: /:~ v"); }
void BM_matrixProduct200(benchmark::State& s) { timeSentence(s, {"m =: ? 200 200 $ 0"}, "p =: m +/ . * m"); }
void BM_matrixProduct500(benchmark::State& s) { timeSentence(s, {"m =: ? 500 500 $ 0"}, "p =: m +/ . * m"); }
void BM_selfIndex(benchmark::State& s) { timeSentence(s, {"v =: ? 1e6 $ 1000000"}, "w =: i.~ v"); }
void BM_explicitLoop(benchmark::State& s)
{
    timeSentence(s, {"f =: 3 : 't =. 0 for. i. y do. t =. t + 1 end. t'"}, "f 1e5");
}
void BM_formatTable(benchmark::State& s) { timeSentence(s, {}, "t =: \": i. 1000 1000"); }

// ---- The fast paths on their own, without the verbs of other families ----

j::Noun floatList(std::int64_t n, double scale)
{
    j::Noun r = j::makeList(j::Type::Floating, n);
    for (std::int64_t i = 0; i < n; ++i) r.mut()->data<double>()[i] = scale * double(i % 1000);
    return r;
}

const j::Verb& primitiveVerb(const char* spelling) { return *j::primitive(spelling).verb(); }

// +/ y through insertFast on 1e7 integers.
void BM_insertFastSum(benchmark::State& state)
{
    j::Noun y = j::makeList(j::Type::Integer, 10'000'000);
    for (std::int64_t i = 0; i < y->count(); ++i) y.mut()->data<std::int64_t>()[i] = i;
    const j::Verb& plus = primitiveVerb("+");
    for (auto _ : state) benchmark::DoNotOptimize(j::insertFast(plus, y));
}

// x + y on two lists of 1e6 floats, calling the dyad directly.
void BM_plusDirect(benchmark::State& state)
{
    j::Noun x = floatList(1'000'000, 0.5), y = floatList(1'000'000, 0.25);
    const j::Verb& plus = primitiveVerb("+");
    for (auto _ : state) benchmark::DoNotOptimize(j::applyDyad(plus, x, y));
}

// x +/ . * y on n by n float tables, with +/ stood in by a verb of the same form.
j::Noun sumStandIn(const j::Verb&, const j::Noun&) { return j::atomI(0); }

void BM_plusTimesDirect(benchmark::State& state)
{
    std::int64_t n = state.range(0);
    j::Noun x = j::makeNoun(j::Type::Floating, {n, n});
    for (std::int64_t i = 0; i < n * n; ++i) x.mut()->data<double>()[i] = double((i * 7919) % 1000) / 1000;
    j::Verb insert;
    insert.monad = sumStandIn;
    insert.by = j::Prim::Insert;
    insert.form = j::Verb::Form::Derived;
    insert.u = j::primitive("+");
    j::Value sum(j::makeVerb(insert));
    const j::Modifier& dot = *j::primitive(".").modifier();
    j::Value product = dot.apply(dot, sum, j::primitive("*"));
    for (auto _ : state) benchmark::DoNotOptimize(j::applyDyad(*product.verb(), x, x));
}

}  // namespace

BENCHMARK(BM_sumOfIntegers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_addFloatLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sortIntegers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matrixProduct200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_matrixProduct500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_selfIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explicitLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_formatTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_insertFastSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plusDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plusTimesDirect)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
