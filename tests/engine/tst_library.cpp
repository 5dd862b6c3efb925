// An installed J engine library behind the engine interface, driven here
// through a stand-in library with scripted answers: loading and its
// failures, how each type of noun crosses to the console (the same values
// the built-in engine gives), error codes, Clear, and the choice of engine.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

#include "engine/JEngine.h"
#include "describe_value.h"
#include "engine/library_engine.h"

using engine::JValue;

namespace {


std::unique_ptr<engine::JEngine> standin() { return engine::makeLibraryEngine(STANDIN_LIBRARY); }

// The stand-in's own count of sessions, read through the same loaded copy
// that the engine uses.
int standinCount(const char* counter)
{
    void* library = dlopen(STANDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(library, counter));
    const int n = count ? count() : -1;
    dlclose(library);
    return n;
}
int sessionsStarted() { return standinCount("standinSessionsStarted"); }
int sessionsLive() { return standinCount("standinSessionsLive"); }

QString getText(engine::JEngine& e, const QString& name)
{
    JValue v;
    const int rc = e.GetB(name, v);
    return rc ? QStringLiteral("error %1").arg(rc) : describe(v);
}

}  // namespace

class LibraryEngineTest : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void doErrorCodes_data();
    void doErrorCodes();
    void getErrorCodes_data();
    void getErrorCodes();
    void ownNamesAreErased();
    void clearErasesEveryNameAndKeepsTheSession();
    void endingTheEngineFreesTheSession();
    void loadFailures_data();
    void loadFailures();
    void factoryChoosesByEnvironment_data();
    void factoryChoosesByEnvironment();
    void exactNumbersFromAnInstalledJ_data();
    void exactNumbersFromAnInstalledJ();
    void wideTextFromAnInstalledJ_data();
    void wideTextFromAnInstalledJ();
    void startUpScriptOfTheInstallation();
};

void LibraryEngineTest::conversion_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("likeBuiltin");  // compare with the built-in engine's value too
    QTest::newRow("integer") << "42" << "#42" << true;
    QTest::newRow("negative") << "-2" << "#_2" << true;
    QTest::newRow("boolean") << "1 = 1" << "#1" << true;
    QTest::newRow("boolean list") << "1 0 1" << "[3]{#1 #0 #1}" << true;
    QTest::newRow("float at precision 6") << "1 % 3" << "#0.333333" << true;
    QTest::newRow("large float") << "1e20" << "#1e20" << true;
    QTest::newRow("infinity") << "_" << "#_" << true;
    QTest::newRow("float list") << "1.5 _2.25" << "[2]{#1.5 #_2.25}" << true;
    QTest::newRow("complex") << "3j4" << "#3j4" << true;
    QTest::newRow("complex list") << "3j4 0j_1 2.5" << "[3]{#3j4 #0j_1 #2.5}" << true;
    QTest::newRow("character list") << "'abc'" << "'abc'" << true;
    QTest::newRow("character atom") << "'a'" << "'a'" << true;
    QTest::newRow("empty text") << "''" << "''" << true;
    QTest::newRow("utf-8 text") << "'añ'" << "'añ'" << true;
    QTest::newRow("list") << "1 2 3" << "[3]{#1 #2 #3}" << true;
    QTest::newRow("empty list") << "i. 0" << "[0]{}" << true;
    QTest::newRow("table") << "i. 2 2" << "[2 2]{#0 #1 #2 #3}" << true;
    QTest::newRow("table without columns") << "i. 2 0" << "[2 0]{}" << true;
    QTest::newRow("character table by rows") << "2 3 $ 'abcdef'" << "[2 1]{'abc' 'def'}" << true;
    QTest::newRow("character planes by rows") << "2 2 3 $ 'abcdefghijkl'"
                                              << "[2 2 1]{'abc' 'def' 'ghi' 'jkl'}" << true;
    QTest::newRow("character table of empty rows") << "2 0 $ 'x'" << "[2 1]{'' ''}" << true;
    QTest::newRow("character table without rows") << "0 3 $ 'x'" << "[0 1]{}" << true;
    QTest::newRow("format of boxes") << "\": 1 2 ; 'ab'"
                                     << "[3 1]{'+---+--+' '|1 2|ab|' '+---+--+'}" << true;
    QTest::newRow("boxes") << "'abc' ; 1 2 3" << "[2]{'abc' [3]{#1 #2 #3}=1 2 3}" << true;
    QTest::newRow("box of a table") << "< 2 2 $ 1 2 3 4" << "[2 2]{#1 #2 #3 #4}=01+i.2 2" << true;
    QTest::newRow("box of a character table") << "< 2 2 $ 'abcd'" << "[2 1]{'ab' 'cd'}=2 2$'abcd'" << true;
    QTest::newRow("box of an empty list") << "< i. 0" << "[0]{}=0$00" << true;
    QTest::newRow("nested box") << "1 ; < < 'ab'" << "[2]{#1 'ab'}" << true;
    QTest::newRow("box holding a boxed list") << "1 ; < 'ab' ; 'c'" << "[2]{#1 [2]{'ab' 'c'}='ab';'c'}" << true;
    QTest::newRow("table of boxes") << "2 2 $ 1 ; 'a' ; 2.5 ; < 1 2"
                                    << "[2 2]{#1 'a' #2.5 [2]{#1 #2}=1 2}" << true;
    QTest::newRow("numbers inside boxes") << "(< 1j2) , < 2 2 $ 0.25 0.5 1 2"
                                          << "[2]{#1j2 [2 2]{#0.25 #0.5 #1 #2}=2 2$0.25 0.5 1 2}" << true;
    QTest::newRow("deepest nesting read") << "<^:1000 ] 1" << "#1" << false;
    QTest::newRow("16-bit characters") << "7 u: 'añ'" << "'añ'" << true;
    QTest::newRow("16-bit character table") << "2 2 $ 7 u: 'añbc'" << "[2 1]{'añ' 'bc'}" << true;
    QTest::newRow("box of a 16-bit table") << "< 2 2 $ 7 u: 'añbc'"
                                           << "[2 1]{'añ' 'bc'}=2 2$7 u:'añbc'" << false;
    QTest::newRow("32-bit characters") << "9 u: 'a😀'" << "'a😀'" << true;
}

void LibraryEngineTest::conversion()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QFETCH(bool, likeBuiltin);
    auto e = standin();
    QCOMPARE(e->Do("JGet=. " + expression), 0);
    JValue v;
    QCOMPARE(e->GetB("JGet", v), 0);
    QCOMPARE(describe(v), expected);
    if (likeBuiltin) {
        auto builtin = engine::makeBuiltinEngine();
        QCOMPARE(builtin->Do("JGet=. " + expression), 0);
        JValue b;
        QCOMPARE(builtin->GetB("JGet", b), 0);
        QVERIFY2(v == b, qPrintable("built-in engine gives " + describe(b)));
    }
}

void LibraryEngineTest::doErrorCodes_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("code");
    QTest::newRow("undefined name") << "nosuchname + 1" << 21;
    QTest::newRow("domain") << "1 + 'a'" << 3;
    QTest::newRow("length") << "1 2 + 1 2 3" << 9;
    QTest::newRow("syntax") << "2 * (3 + 4" << 19;
    QTest::newRow("open quote") << "'abc" << 13;
    QTest::newRow("a number no J gives, passed on") << "StandinOddCode" << -1;
}

void LibraryEngineTest::doErrorCodes()
{
    QFETCH(QString, sentence);
    QFETCH(int, code);
    auto e = standin();
    QCOMPARE(e->Do(sentence), code);
    QCOMPARE(e->Do("JGet=. 42"), 0);  // the session goes on
    QCOMPARE(getText(*e, "JGet"), QString("#42"));
}

void LibraryEngineTest::getErrorCodes_data()
{
    QTest::addColumn<QString>("sentence");  // run first, when not empty
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("name without a value") << "" << "nosuchname" << 3;
    QTest::newRow("verb") << "v =: +/" << "v" << 3;
    QTest::newRow("ill-formed name") << "" << "a b" << 4;
    QTest::newRow("name that is a sentence") << "" << "JGet=. 1" << 4;
    QTest::newRow("box the engine cannot open") << "JGet=. StandinSealed" << "JGet" << 17;
    QTest::newRow("boxes nested beyond the limit") << "JGet=. <^:1001 ] 1" << "JGet" << 10;
    QTest::newRow("rank below zero") << "" << "StandinBadRank" << 7;
    QTest::newRow("no shape address") << "" << "StandinNullShape" << 7;
    QTest::newRow("negative extent") << "" << "StandinNegativeExtent" << 7;
    QTest::newRow("more elements than memory holds") << "" << "StandinHugeShape" << 10;
    QTest::newRow("no data address") << "" << "StandinNullData" << 7;
    QTest::newRow("type the console cannot show") << "" << "StandinSparse" << 11;
}

void LibraryEngineTest::getErrorCodes()
{
    QFETCH(QString, sentence);
    QFETCH(QString, name);
    QFETCH(int, code);
    auto e = standin();
    if (!sentence.isEmpty()) QCOMPARE(e->Do(sentence), 0);
    JValue v = JValue::fromText("untouched");
    QCOMPARE(e->GetB(name, v), code);
    QCOMPARE(describe(v), QString("'untouched'"));  // a failed GetB leaves the value alone
    QCOMPARE(e->Do("JGet=. 42"), 0);
    QCOMPARE(getText(*e, "JGet"), QString("#42"));
}

// Reading boxes, numbers and linear representations uses names of the
// engine's own; none of them is left in the user's session, even when a
// read fails half-way.
void LibraryEngineTest::ownNamesAreErased()
{
    auto e = standin();
    for (const char* expression : {"1 ; < 'ab' ; 'c'", "(< 1j2) , < 2 2 $ 0.25 0.5 1 2", "StandinSealed"}) {
        QCOMPARE(e->Do(QString("JGet=. ") + expression), 0);
        JValue v;
        e->GetB("JGet", v);
    }
    QCOMPARE(e->Do("names =: (4!:1) 0 1 2 3"), 0);
    QCOMPARE(getText(*e, "names"), QString("[1]{'JGet'}"));
}

void LibraryEngineTest::clearErasesEveryNameAndKeepsTheSession()
{
    auto e = standin();
    const int started = sessionsStarted();
    const int live = sessionsLive();
    QCOMPARE(e->Do("9!:11 (2)"), 0);
    QCOMPARE(e->Do("a =: 1 % 3"), 0);
    QCOMPARE(getText(*e, "a"), QString("#0.33"));
    QCOMPARE(e->Do("b_z_ =: 1 2 3"), 0);
    QCOMPARE(e->Do("c_mine_ =: 'abc'"), 0);
    QCOMPARE(e->Do("cocurrent 'mine'"), 0);
    QCOMPARE(e->Do("d =: 42"), 0);
    QCOMPARE(getText(*e, "d"), QString("#42"));

    e->Clear();
    for (const char* name : {"a", "b", "b_z_", "c_mine_", "d", "d_mine_"})
        QVERIFY2(getText(*e, name) == "error 3", name);
    QCOMPARE(e->Do("a =: 1 % 3"), 0);
    QCOMPARE(getText(*e, "a"), QString("#0.333333"));
    QCOMPARE(getText(*e, "a_base_"), QString("#0.333333"));  // base is current again
    QCOMPARE(sessionsStarted(), started);
    QCOMPARE(sessionsLive(), live);
}

void LibraryEngineTest::endingTheEngineFreesTheSession()
{
    auto e = standin();
    const int live = sessionsLive();
    e.reset();
    QCOMPARE(sessionsLive(), live - 1);
}

void LibraryEngineTest::loadFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << "/nonexistent/libj.so" << "cannot be loaded";
    QTest::newRow("not a library") << __FILE__ << "cannot be loaded";
    QTest::newRow("no file named") << "" << "no J engine library named";
    QTest::newRow("entry point missing") << STANDIN_WITHOUT_JGETM << "no entry point JGetM";
    QTest::newRow("JInit gives no session") << STANDIN_INIT_FAILS << "JInit could not start a J session";
}

void LibraryEngineTest::loadFailures()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    try {
        engine::makeLibraryEngine(path);
        QFAIL("the engine started");
    } catch (const engine::EngineStartError& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.startsWith(path + ": "), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
}

void LibraryEngineTest::factoryChoosesByEnvironment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("newSessions");  // in the stand-in; -1: the start fails
    QTest::newRow("unset: built-in") << false << "" << 0;
    QTest::newRow("empty: built-in") << true << "" << 0;
    QTest::newRow("a library: that library") << true << STANDIN_LIBRARY << 1;
    QTest::newRow("a bad path: an error, not the built-in") << true << "/nonexistent/libj.so" << -1;
}

void LibraryEngineTest::factoryChoosesByEnvironment()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(int, newSessions);
    auto keepStandinLoaded = standin();
    const int started = sessionsStarted();
    if (set)
        qputenv("QUENLO_JLIB", value.toLocal8Bit());
    else
        qunsetenv("QUENLO_JLIB");
    std::unique_ptr<engine::JEngine> e;
    QString failure;
    try {
        e = engine::makeEngine();
    } catch (const engine::EngineStartError& error) {
        failure = QString::fromUtf8(error.what());
    }
    qunsetenv("QUENLO_JLIB");
    if (newSessions < 0) {
        QVERIFY(!e);
        QVERIFY2(failure.contains("QUENLO_JLIB=" + value + ": "), qPrintable(failure));
        return;
    }
    QVERIFY2(e, qPrintable(failure));
    QCOMPARE(sessionsStarted() - started, newSessions);
    QCOMPARE(e->Do("JGet=. 1 2 3"), 0);
    QCOMPARE(getText(*e, "JGet"), QString("[3]{#1 #2 #3}"));
}

// Extended integers and rationals are references inside a real engine, read
// as J's own text: the console shows them as the built-in engine does. Needs
// an installed J library (QUENLO_TEST_JLIB, else the reference beside the
// repository).
void LibraryEngineTest::exactNumbersFromAnInstalledJ_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("every digit") << "! 30x";
    QTest::newRow("rationals and an integer") << "1r3 _2r5 7";
    QTest::newRow("table") << "2 2 $ 1r2 3 4 5x";
    QTest::newRow("in a box") << "'a' ; < ! 25x";
    QTest::newRow("empty") << "i. 0x";
    QTest::newRow("beyond a float") << "x: 1e400";
}

namespace {

// The value of expression read from an installed J library and from the
// built-in engine: the console must show the same.
void compareWithInstalledJ(const QString& expression)
{
    QString path = qEnvironmentVariable("QUENLO_TEST_JLIB", QStringLiteral(REFERENCE_JLIB));
    if (!QFile::exists(path)) QSKIP(qPrintable("no J engine library at " + path + " (set QUENLO_TEST_JLIB)"));
    static std::unique_ptr<engine::JEngine> installed = engine::makeLibraryEngine(path);
    auto builtin = engine::makeBuiltinEngine();
    JValue fromJ, ours;
    QCOMPARE(installed->Do("JGet=. " + expression), 0);
    QCOMPARE(installed->GetB("JGet", fromJ), 0);
    QCOMPARE(builtin->Do("JGet=. " + expression), 0);
    QCOMPARE(builtin->GetB("JGet", ours), 0);
    QCOMPARE(describe(fromJ), describe(ours));
    QCOMPARE(installed->Do("names =: (<'names') -.~ (4!:1) 0 1 2 3"), 0);
    QCOMPARE(getText(*installed, "names"), QString("[1]{'JGet'}"));  // its own names erased
}

}  // namespace

void LibraryEngineTest::exactNumbersFromAnInstalledJ()
{
    QFETCH(QString, expression);
    compareWithInstalledJ(expression);
}

// Wide characters cross from a real engine as 16-bit and 32-bit text, and the
// sentence reaches it in UTF-8: the console shows the characters, as it
// shows the built-in engine's.
void LibraryEngineTest::wideTextFromAnInstalledJ_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("16-bit text from UTF-8") << "7 u: '日本語'";
    QTest::newRow("16-bit text from codes") << "u: 97 300 12354";
    QTest::newRow("32-bit text") << "9 u: 'a😀b'";
    QTest::newRow("a character") << "{. 7 u: 'あい'";
    QTest::newRow("table") << "2 3 $ 7 u: 'あいうえおか'";
    QTest::newRow("in a box") << "(7 u: '東京') ; 12 ; < 2 2 $ 7 u: 'añbc'";
    QTest::newRow("empty") << "u: ''";
    QTest::newRow("surrogate pair") << "u: 55357 56832";
    QTest::newRow("UTF-8 back from wide text") << "8 u: 7 u: 'añ日'";
}

void LibraryEngineTest::wideTextFromAnInstalledJ()
{
    QFETCH(QString, expression);
    compareWithInstalledJ(expression);
}

// The start-up script beside an installed library runs at the start and
// again after Clear-J; one that fails leaves a usable session; without one
// the session is bare.
void LibraryEngineTest::startUpScriptOfTheInstallation()
{
    QString reference = qEnvironmentVariable("QUENLO_TEST_JLIB", QStringLiteral(REFERENCE_JLIB));
    if (!QFile::exists(reference)) QSKIP(qPrintable("no J engine library at " + reference + " (set QUENLO_TEST_JLIB)"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString library = dir.filePath("libj.so");
    QVERIFY(QFile::link(QFileInfo(reference).absoluteFilePath(), library));
    auto write = [&](const QByteArray& text) {
        QFile f(dir.filePath("profile.ijs"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };

    write("NB. an installation's start-up\nStartedFrom_z_=: BINPATH\nnext_z_=: 3 : 0\ny + 1\n)\n");
    auto e = engine::makeLibraryEngine(library);
    QCOMPARE(e->Do("JGet=. next 41"), 0);
    QCOMPARE(getText(*e, "JGet"), QString("#42"));
    QCOMPARE(e->Do("JGet=. StartedFrom -: " + QString("'%1'").arg(QFileInfo(library).absolutePath())), 0);
    QCOMPARE(getText(*e, "JGet"), QString("#1"));
    e->Clear();
    QCOMPARE(e->Do("JGet=. next 1"), 0);
    QCOMPARE(getText(*e, "JGet"), QString("#2"));

    write("ok_z_=: 1\n1 + 'a'\nnever_z_=: 1\n");
    auto failing = engine::makeLibraryEngine(library);
    QCOMPARE(failing->Do("JGet=. ok"), 0);
    QCOMPARE(getText(*failing, "JGet"), QString("#1"));
    JValue v;
    QCOMPARE(failing->GetB("never", v), 3);

    QVERIFY(QFile::remove(dir.filePath("profile.ijs")));
    auto bare = engine::makeLibraryEngine(library);
    QCOMPARE(bare->GetB("BINPATH_z_", v), 3);
}

QTEST_APPLESS_MAIN(LibraryEngineTest)
#include "tst_library.moc"

