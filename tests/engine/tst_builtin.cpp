// The built-in engine behind the engine interface: sessions, error codes,
// and how J nouns cross to the console as JValues.
#include <QTest>
#include <atomic>
#include <thread>

#include "engine/JEngine.h"
#include "describe_value.h"

using engine::JValue;

class BuiltinEngineTest : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void namesLiveAcrossCalls();
    void errorCodes_data();
    void errorCodes();
    void clearErasesNamesAndSettings();
    void theStandardLibraryIsThereAtStartAndAfterClear();
    void interruptStopsALongSentence_data();
    void interruptStopsALongSentence();
    void interruptStopsAGet();
    void sessionOutputGoesToTheSink();
};

void BuiltinEngineTest::conversion_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << "42" << "#42";
    QTest::newRow("negative") << "-2" << "#_2";
    QTest::newRow("boolean") << "1 = 1" << "#1";
    QTest::newRow("float at precision 6") << "1 % 3" << "#0.333333";
    QTest::newRow("large float") << "1e20" << "#1e20";
    QTest::newRow("infinity") << "_" << "#_";
    QTest::newRow("complex") << "3j4" << "#3j4";
    QTest::newRow("extended, every digit") << "! 30x" << "#265252859812191058636308480000000";
    QTest::newRow("rational") << "1r3" << "#1r3";
    QTest::newRow("rational infinity") << "x: _" << "#_";
    QTest::newRow("extended list") << "_5x 12345678901234567890" << "[2]{#_5 #12345678901234567890}";
    QTest::newRow("box of rationals") << "< 1r2 3" << "[2]{#1r2 #3}=1r2 3";
    QTest::newRow("character list") << "'abc'" << "'abc'";
    QTest::newRow("character atom") << "'a'" << "'a'";
    QTest::newRow("empty text") << "''" << "''";
    QTest::newRow("list") << "1 2 3" << "[3]{#1 #2 #3}";
    QTest::newRow("empty list") << "i. 0" << "[0]{}";
    QTest::newRow("table") << "i. 2 2" << "[2 2]{#0 #1 #2 #3}";
    QTest::newRow("character table by rows") << "2 3 $ 'abcdef'" << "[2 1]{'abc' 'def'}";
    QTest::newRow("boxes") << "'abc' ; 1 2 3" << "[2]{'abc' [3]{#1 #2 #3}=1 2 3}";
    QTest::newRow("box of a table") << "< 2 2 $ 1 2 3 4" << "[2 2]{#1 #2 #3 #4}=01+i.2 2";
    QTest::newRow("nested box") << "1 ; < < 'ab'" << "[2]{#1 'ab'}";
    QTest::newRow("box holding a boxed list") << "1 ; < 'ab' ; 'c'" << "[2]{#1 [2]{'ab' 'c'}='ab';'c'}";
    QTest::newRow("format of boxes") << "\": 1 2 ; 'ab'"
                                     << "[3 1]{'+---+--+' '|1 2|ab|' '+---+--+'}";
    QTest::newRow("16-bit text") << "7 u: '日本語'" << "'日本語'";
    QTest::newRow("16-bit character") << "{. 7 u: 'あい'" << "'あ'";
    QTest::newRow("16-bit surrogate pair") << "u: 55357 56832" << "'😀'";
    QTest::newRow("32-bit text") << "9 u: 'a😀b'" << "'a😀b'";
    QTest::newRow("16-bit table by rows") << "2 2 $ 7 u: 'あいうえ'" << "[2 1]{'あい' 'うえ'}";
    QTest::newRow("box of a 16-bit table") << "< 2 2 $ 7 u: 'añbc'" << "[2 1]{'añ' 'bc'}=u: 2 2$97 241 98 99";
    QTest::newRow("box of 32-bit text") << "1 ; < 10 u: 97 128512"
                                        << "[2]{#1 'a😀'}";
    // The rows of ": are UTF-8, padded in bytes to the longest, as J pads them.
    QTest::newRow("format of a box of wide text") << "\": < 7 u: 'あい'"
                                                  << "[3 1]{'+----+  ' '|あい|' '+----+  '}";
}

void BuiltinEngineTest::conversion()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    auto e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do("JGet=. " + expression), 0);
    JValue v;
    QCOMPARE(e->GetB("JGet", v), 0);
    QCOMPARE(describe(v), expected);
}

void BuiltinEngineTest::namesLiveAcrossCalls()
{
    auto e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do("f=: {{ if. y > 1 do. y * f y - 1 else. 1 end. }}"), 0);
    QCOMPARE(e->Do("JGet=. f 5"), 0);
    JValue v;
    QCOMPARE(e->GetB("JGet", v), 0);
    QCOMPARE(describe(v), QString("#120"));
}

void BuiltinEngineTest::errorCodes_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("code");
    QTest::newRow("undefined name") << "nosuchname + 1" << 21;
    QTest::newRow("domain") << "1 + 'a'" << 3;
    QTest::newRow("length") << "1 2 + 1 2 3" << 9;
    QTest::newRow("syntax") << "2 * (3 + 4" << 19;
    QTest::newRow("open quote") << "'abc" << 13;
    QTest::newRow("ill-formed number") << "3.4.5" << 5;
    QTest::newRow("valence") << "1 ~. 2" << 37;
}

void BuiltinEngineTest::errorCodes()
{
    QFETCH(QString, sentence);
    QFETCH(int, code);
    auto e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do(sentence), code);
    QCOMPARE(e->Do("1 + 1"), 0);   // the session goes on
}

void BuiltinEngineTest::clearErasesNamesAndSettings()
{
    auto e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do("a =: 1 % 3"), 0);
    QCOMPARE(e->Do("9!:11 (2)"), 0);
    JValue v;
    QCOMPARE(e->GetB("a", v), 0);
    QCOMPARE(v.toText(), QString("0.33"));
    QCOMPARE(e->Do("v =: +/"), 0);
    QCOMPARE(e->GetB("v", v), 3);       // not a noun
    e->Clear();
    QCOMPARE(e->GetB("a", v), 3);       // no value any more: 3, as J's engine library answers
    QCOMPARE(e->Do("b =: 1 % 3"), 0);
    QCOMPARE(e->GetB("b", v), 0);
    QCOMPARE(v.toText(), QString("0.333333"));
}

void BuiltinEngineTest::theStandardLibraryIsThereAtStartAndAfterClear()
{
    auto e = engine::makeBuiltinEngine();
    JValue v;
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(e->Do("n =: 4!:0 ;: 'echo cutopen LF'"), 0);
        QCOMPARE(e->GetB("n", v), 0);
        QCOMPARE(describe(v), QString("[3]{#3 #3 #0}"));   // two verbs and a noun
        QCOMPARE(e->Do("t =: ', ' joinstring ;: 'a b'"), 0);
        QCOMPARE(e->GetB("t", v), 0);
        QCOMPARE(v.toText(), QString("a, b"));
        e->Clear();
    }
}

void BuiltinEngineTest::interruptStopsALongSentence_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::newRow("endless loop") << "{{ while. 1 do. end. }} 0";
    QTest::newRow("integers, 1e9") << "# i. 1e9";
    QTest::newRow("integers, reversed") << "# i. _1e9";
    QTest::newRow("roll of 1e8") << "# ? 1e8 $ 0";
    QTest::newRow("sort of 1e8") << "# /:~ i. - 1e8";
    QTest::newRow("double recursion") << "{{ if. y < 2 do. y else. ($: y - 1) + $: y - 2 end. }} 60";
    // Under the display's row limit, so that drawing it takes seconds.
    QTest::newRow("display of a huge table") << "i. 3e7 1";
}

// A sentence that would run for minutes ends with J's attention interrupt
// once another thread interrupts it; the session and its names stay.
void BuiltinEngineTest::interruptStopsALongSentence()
{
    QFETCH(QString, sentence);
    std::unique_ptr<engine::JEngine> e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do(QStringLiteral("kept=. 42")), 0);
    std::atomic<int> code{-1};
    std::thread runner([&] { code = e->Do(sentence); });
    QTest::qSleep(300);
    e->Interrupt();
    runner.join();
    QCOMPARE(code.load(), 1);
    JValue kept;
    QCOMPARE(e->GetB(QStringLiteral("kept"), kept), 0);
    QCOMPARE(describe(kept), QStringLiteral("#42"));
    QCOMPARE(e->Do(QStringLiteral("1 + 1")), 0);  // the next sentence runs
}

// Reading a huge value for the console stops too.
void BuiltinEngineTest::interruptStopsAGet()
{
    std::unique_ptr<engine::JEngine> e = engine::makeBuiltinEngine();
    QCOMPARE(e->Do(QStringLiteral("big=. i. 3e7")), 0);
    std::atomic<int> code{-1};
    std::thread reader([&] {
        JValue value;
        code = e->GetB(QStringLiteral("big"), value);
    });
    QTest::qSleep(100);
    e->Interrupt();
    reader.join();
    QCOMPARE(code.load(), 1);
}

// 1!:2 and 1!:3 to the screen write through the engine's output, in order,
// while the sentence runs; the display of a result does not.
void BuiltinEngineTest::sessionOutputGoesToTheSink()
{
    std::unique_ptr<engine::JEngine> e = engine::makeBuiltinEngine();
    QStringList written;
    e->setOutput([&](const QString& text) { written << text; });
    QCOMPARE(e->Do(QStringLiteral("('one' 1!:2 ]2) , ('two' 1!:2 ]2)")), 0);
    QCOMPARE(e->Do(QStringLiteral("i. 3")), 0);
    QCOMPARE(e->Do(QStringLiteral("'three' 1!:2 ]2 [ 1 + 'a'")), 3);
    QCOMPARE(written.join(QString()), QStringLiteral("two\none\n"));
}

QTEST_APPLESS_MAIN(BuiltinEngineTest)
#include "tst_builtin.moc"
