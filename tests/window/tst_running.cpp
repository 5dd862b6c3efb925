// A command while it runs: the engine's calls run off the window's thread,
// held here by a scripted engine until the test releases them. The busy
// state, Enter while busy, stopping with Esc and Stop-J, close and Clear-J
// during a run, the session output in the entry, and the lines' history.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "WindowFixture.h"

using engine::JValue;

namespace {
const QString kInterrupted = QStringLiteral("Miscellaneous Error(Code=1)");
}

class RunningTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.reset(); }

    void busyWhileACommandRuns_data();
    void busyWhileACommandRuns();
    void stopping_data();
    void stopping();
    void namesOutliveAStop();
    void outputOfOurEngine();
    void clearJDuringARunStopsThenClears();
    void closeDuringARunStoresGeometry();
    void closeWhenTheEngineDoesNotStop();
    void outputInTheEntry_data();
    void outputInTheEntry();
    void history_data();
    void history();
    void hugeValue();

private:
    QLineEdit* lineNamed(const QString& name)
    {
        return name == QLatin1String("Do") ? m_fixture.form().DoText : m_fixture.form().GetText;
    }
    // Enter in line with the engine holding its Do; returns once it holds.
    void startHeld(QLineEdit* line, bool ignoreInterrupt = false)
    {
        ScriptedEngine* engine = m_fixture.engine;
        engine->onDo = [engine, ignoreInterrupt](const QString&) { return engine->hold(ignoreInterrupt) ? 0 : 1; };
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(engine->holding);
    }
    WindowFixture m_fixture;
};

void RunningTest::busyWhileACommandRuns_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("Do line") << "Do";
    QTest::newRow("Get line") << "Get";
}

// The window takes keys while the engine works; Enter starts nothing and is
// never replayed; the typed text stays.
void RunningTest::busyWhileACommandRuns()
{
    QFETCH(QString, line);
    frmQuenlo& form = m_fixture.loadAndShow();
    ScriptedEngine* engine = m_fixture.engine;
    engine->onGetB = [](const QString&, JValue& out) {
        out = JValue::fromInteger(7);
        return 0;
    };
    QLineEdit* edit = lineNamed(line);
    edit->setText(QStringLiteral("x"));
    startHeld(edit);
    QVERIFY(form.isBusy());
    QVERIFY(form.mnuStopJ->isEnabled());
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);

    QTest::keyClicks(edit, QStringLiteral("yz"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(form.DoText, Qt::Key_Return);
    QTest::keyClick(form.GetText, Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(!form.grab().isNull());          // it still paints
    QCOMPARE(form.Text1->toPlainText(), QString());  // no entry before the call ends
    QCOMPARE(edit->text(), QStringLiteral("xyz"));

    engine->release();
    QVERIFY(m_fixture.waitIdle());
    QTest::qWait(100);  // nothing queued runs afterwards
    QVERIFY(!form.mnuStopJ->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    const QString expected = line == QLatin1String("Do") ? QStringLiteral("Do:x\r\n") : QStringLiteral("Get:x\r\n7\r\n");
    QCOMPARE(form.transcriptText(), expected);
    QCOMPARE(engine->calls.count(QStringLiteral("Clear()")), 1);
    QCOMPARE(engine->calls.size(), line == QLatin1String("Do") ? 2 : 3);
    QCOMPARE(edit->text(), QStringLiteral("xyz"));   // what was typed during the run
    QCOMPARE(QApplication::focusWidget(), edit);
}

void RunningTest::stopping_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("how");
    for (const QString line : {QStringLiteral("Do"), QStringLiteral("Get")}) {
        const QByteArray l = line.toLatin1();
        QTest::addRow("%s: Esc in the Do line", l.data()) << line << "Esc Do";
        QTest::addRow("%s: Esc in the Get line", l.data()) << line << "Esc Get";
        QTest::addRow("%s: Esc in the transcript", l.data()) << line << "Esc transcript";
        QTest::addRow("%s: Stop-J", l.data()) << line << "menu";
    }
}

void RunningTest::stopping()
{
    QFETCH(QString, line);
    QFETCH(QString, how);
    frmQuenlo& form = m_fixture.loadAndShow();
    QLineEdit* edit = lineNamed(line);
    edit->setText(QStringLiteral("loop"));
    startHeld(edit);
    if (how == QLatin1String("menu"))
        form.mnuStopJ->trigger();
    else if (how == QLatin1String("Esc Do"))
        QTest::keyClick(form.DoText, Qt::Key_Escape);
    else if (how == QLatin1String("Esc Get"))
        QTest::keyClick(form.GetText, Qt::Key_Escape);
    else
        QTest::keyClick(form.Text1, Qt::Key_Escape);
    QVERIFY(m_fixture.waitIdle());
    QCOMPARE(m_fixture.engine->interrupts.load(), 1);
    const QString prefix = line == QLatin1String("Do") ? QStringLiteral("Do:") : QStringLiteral("Get:");
    QCOMPARE(form.transcriptText(), prefix + QStringLiteral("loop\r\n") + kInterrupted + QStringLiteral("\r\n\r\n"));
    QVERIFY(!form.mnuStopJ->isEnabled());

    // Idle again: Esc interrupts nothing, the next command runs.
    QTest::keyClick(form.DoText, Qt::Key_Escape);
    QCOMPARE(m_fixture.engine->interrupts.load(), 1);
    m_fixture.engine->onDo = [](const QString&) { return 0; };
    form.DoText->setText(QStringLiteral("next"));
    m_fixture.enter(form.DoText);
    QVERIFY(form.transcriptText().endsWith(QStringLiteral("Do:next\r\n")));
}

// The session stays: a name defined before the stop is read after it.
void RunningTest::namesOutliveAStop()
{
    frmQuenlo form(&engine::makeBuiltinEngine);
    form.Form_Load();
    form.show();
    form.DoText->setText(QStringLiteral("a=. 42"));
    QTest::keyClick(form.DoText, Qt::Key_Return);
    QTRY_VERIFY(!form.isBusy());
    form.DoText->setText(QStringLiteral("{{ while. 1 do. end. }} 0"));
    QTest::keyClick(form.DoText, Qt::Key_Return);
    QTest::qWait(100);
    QVERIFY(form.isBusy());
    QTest::keyClick(form.DoText, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isBusy(), 1000);
    form.GetText->setText(QStringLiteral("a"));
    QTest::keyClick(form.GetText, Qt::Key_Return);
    QTRY_VERIFY(!form.isBusy());
    QCOMPARE(form.transcriptText(), QStringLiteral("Do:a=. 42\r\nDo:{{ while. 1 do. end. }} 0\r\n") + kInterrupted +
                                        QStringLiteral("\r\n\r\nGet:a\r\n42\r\n"));
}

// With our own engine: what 1!:2 writes to the screen comes before the error line.
void RunningTest::outputOfOurEngine()
{
    frmQuenlo form(&engine::makeBuiltinEngine);
    form.Form_Load();
    form.DoText->setText(QStringLiteral("1 + 'a' [ 'a' 1!:2 ]2"));
    QTest::keyClick(form.DoText, Qt::Key_Return);
    QTRY_VERIFY(!form.isBusy());
    QCOMPARE(form.transcriptText(), QStringLiteral("Do:1 + 'a' [ 'a' 1!:2 ]2\r\na\r\nDomain Error(Code=3)\r\n\r\n"));
}

// Clear-J during a run stops the command; the clearing follows its end, so
// nothing of the stopped command is left.
void RunningTest::clearJDuringARunStopsThenClears()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    form.Text1->setPlainText(QStringLiteral("before"));
    form.DoText->setText(QStringLiteral("loop"));
    startHeld(form.DoText);
    form.mnuClearJ->trigger();
    QVERIFY(m_fixture.waitIdle());
    QTest::qWait(50);
    QCOMPARE(m_fixture.engine->interrupts.load(), 1);
    QCOMPARE(m_fixture.engine->calls, (QStringList{"Clear()", "Do(loop)", "Clear()"}));
    QCOMPARE(form.Text1->toPlainText(), QString());
    QCOMPARE(form.DoText->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.DoText);
}

void RunningTest::closeDuringARunStoresGeometry()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    const QRect outer = form.frameGeometry();
    startHeld(form.DoText);
    form.close();
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 1000);
    QCOMPARE(m_fixture.engine->interrupts.load(), 1);
    QVERIFY(!form.isBusy());
    QCOMPARE(m_fixture.stored().value(QStringLiteral("MainWidth")), m_fixture.twipsText(outer.width()));
    QCOMPARE(m_fixture.stored().value(QStringLiteral("MainHeight")), m_fixture.twipsText(outer.height()));
}

// An engine that ignores the interrupt: the window still goes after a few
// seconds, geometry stored, and says the engine is stuck.
void RunningTest::closeWhenTheEngineDoesNotStop()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    startHeld(form.DoText, true);
    form.close();
    QTest::qWait(500);
    QVERIFY(form.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
    QVERIFY(form.engineStuck());
    QVERIFY(m_fixture.stored().contains(QStringLiteral("MainWidth")));
    m_fixture.engine->release();
    QTRY_VERIFY(!form.engineStuck());
}

void RunningTest::outputInTheEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Do") << "Do" << 0 << "Do:s\r\none\r\ntwo\r\n";
    QTest::newRow("Do, before the error line") << "Do" << 3 << "Do:s\r\none\r\ntwo\r\nDomain Error(Code=3)\r\n\r\n";
    QTest::newRow("Get, before the value") << "Get" << 0 << "Get:s\r\none\r\ntwo\r\n5\r\n";
    QTest::newRow("Get, before the error line") << "Get" << 9
                                                << "Get:s\r\none\r\ntwo\r\nMiscellaneous Error(Code=9)\r\n\r\n";
}

// What the sentence writes while it runs comes after the command's line,
// in order, before the error line or the value.
void RunningTest::outputInTheEntry()
{
    QFETCH(QString, line);
    QFETCH(int, code);
    QFETCH(QString, entry);
    frmQuenlo& form = m_fixture.loadAndShow();
    ScriptedEngine* engine = m_fixture.engine;
    engine->onDo = [engine, code](const QString&) {
        engine->say(QStringLiteral("one\r\n"));
        engine->say(QStringLiteral("two\r\n"));
        return code;
    };
    engine->onGetB = [](const QString&, JValue& out) {
        out = JValue::fromInteger(5);
        return 0;
    };
    QLineEdit* edit = lineNamed(line);
    edit->setText(QStringLiteral("s"));
    m_fixture.enter(edit);
    QCOMPARE(form.transcriptText(), entry);
    m_fixture.enter(edit);  // nothing of the first run is left over
    QCOMPARE(form.transcriptText(), entry + entry);
}

void RunningTest::history_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("Do line") << "Do";
    QTest::newRow("Get line") << "Get";
}

// Up steps back through the line's own commands, newest first; Down comes
// back, past the newest to what was being typed.
void RunningTest::history()
{
    QFETCH(QString, line);
    frmQuenlo& form = m_fixture.loadAndShow();
    QLineEdit* edit = lineNamed(line);
    QLineEdit* other = edit == form.DoText ? form.GetText : form.DoText;
    for (const char* command : {"a", "b", "c"}) {
        edit->setText(QString::fromLatin1(command));
        m_fixture.enter(edit);
    }
    other->setText(QStringLiteral("elsewhere"));
    m_fixture.enter(other);
    edit->setText(QStringLiteral("typing"));
    edit->setFocus();
    QStringList seen;
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                        Qt::Key_Down}) {
        QTest::keyClick(edit, key);
        seen << edit->text();
    }
    QCOMPARE(seen, (QStringList{"c", "b", "a", "a", "b", "c", "typing", "typing"}));

    // Enter runs what the history put in the line; other keys still type.
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_X);
    m_fixture.enter(edit);
    const QString ran = edit == form.DoText ? QStringLiteral("Do(bx)") : QStringLiteral("Do(JGet=. bx)");
    QVERIFY(m_fixture.engine->calls.contains(ran));
}

// A value whose layout is one line of millions of characters: the entry is
// exactly the layout, it is drawn, and copying it gives it back whole.
void RunningTest::hugeValue()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    const qint64 n = 1000000;
    m_fixture.engine->onGetB = [n](const QString&, JValue& out) {
        QVector<JValue> elements;
        elements.reserve(n);
        for (qint64 k = 0; k < n; ++k)
            elements.push_back(JValue::fromInteger(k));
        out = JValue::fromArray({n}, std::move(elements));
        return 0;
    };
    form.GetText->setText(QStringLiteral("i. 1e6"));
    m_fixture.enter(form.GetText);
    QString layout;
    for (qint64 k = 0; k < n; ++k)
        layout += QLatin1Char(' ') + QString::number(k);
    const QString entry = QStringLiteral("Get:i. 1e6\r\n") + layout + QStringLiteral("\r\n");
    QCOMPARE(form.transcriptText().size(), entry.size());
    QVERIFY(form.transcriptText() == entry);
    QVERIFY(form.Text1->document()->blockCount() > 100);  // held in pieces

    // What is on screen is drawn: the end of the value, at the bottom.
    const QImage shown = form.Text1->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 128;
    QVERIFY2(dark > 500, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));

    form.Text1->selectAll();
    form.Text1->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString(entry).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Another command after it is appended as usual.
    form.DoText->setText(QStringLiteral("x"));
    m_fixture.enter(form.DoText);
    QVERIFY(form.transcriptText() == entry + QStringLiteral("Do:x\r\n"));
}

QTEST_MAIN(RunningTest)
#include "tst_running.moc"
