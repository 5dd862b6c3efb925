// The command lines, the transcript entries, the closing steps, Clear-J,
// the tab order and the inert buttons, driven by real key events.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include "WindowFixture.h"
#include "window/ScratchBox.h"

using engine::JValue;

Q_DECLARE_METATYPE(engine::JValue)

namespace {

// What a scripted engine call does: return a code or throw.
struct Outcome {
    int code = 0;
    bool throws = false;
};
Outcome returns(int code) { return {code, false}; }
Outcome throwsError() { return {0, true}; }

int play(const Outcome& outcome, const char* what)
{
    if (outcome.throws)
        throw std::runtime_error(what);
    return outcome.code;
}

JValue num(qint64 v) { return JValue::fromInteger(v); }
JValue table2x3() { return JValue::fromArray({2, 3}, {num(0), num(1), num(2), num(3), num(4), num(5)}); }

}  // namespace

Q_DECLARE_METATYPE(Outcome)

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture.reset(); }
    void cleanup() { m_fixture.reset(); }

    void enterRunsOtherKeysPass_data();
    void enterRunsOtherKeysPass();
    void doEntries_data();
    void doEntries();
    void getEntries_data();
    void getEntries();
    void entriesFollowWhatTheUserTyped();
    void failureKeepsTranscriptAndGoesOn();
    void closingSteps_data();
    void closingSteps();
    void lineBreaks();
    void unfocusedSelectionIsNotDrawn();
    void clearJWithThrowingClear();
    void tabOrder();
    void inertButtons();

private:
    QLineEdit* lineNamed(const QString& name)
    {
        return name == QLatin1String("Do") ? m_fixture.form().DoText : m_fixture.form().GetText;
    }
    WindowFixture m_fixture;
};

void CommandsTest::enterRunsOtherKeysPass_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("textAfter");
    for (const QString line : {QStringLiteral("Do"), QStringLiteral("Get")}) {
        const QByteArray l = line.toLatin1();
        QTest::addRow("%s: Return runs", l.data()) << line << int(Qt::Key_Return) << 0 << true << "x";
        QTest::addRow("%s: keypad Enter runs", l.data()) << line << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "x";
        QTest::addRow("%s: a letter types", l.data()) << line << int(Qt::Key_A) << 0 << false << "xa";
        QTest::addRow("%s: Ctrl+Return does not run", l.data()) << line << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << "x";
        QTest::addRow("%s: Ctrl+J (line feed) does not run", l.data()) << line << int(Qt::Key_J) << int(Qt::ControlModifier) << false << "x";
    }
}

void CommandsTest::enterRunsOtherKeysPass()
{
    QFETCH(QString, line);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    QFETCH(QString, textAfter);
    m_fixture.load();
    QLineEdit* edit = lineNamed(line);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QSignalSpy lineSawEnter(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(m_fixture.waitIdle());
    QCOMPARE(edit->text(), textAfter);
    QCOMPARE(m_fixture.engine->calls.size() > 1, runs);
    QCOMPARE(m_fixture.form().Text1->toPlainText().isEmpty(), !runs);
    if (runs)
        QCOMPARE(lineSawEnter.count(), 0);  // swallowed before the line saw it
}

void CommandsTest::doEntries_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<Outcome>("result");
    QTest::addColumn<QString>("entry");
    QTest::newRow("success") << "x=. 1" << returns(0) << "Do:x=. 1\r\n";
    QTest::newRow("empty line still runs") << "" << returns(0) << "Do:\r\n";
    QTest::newRow("spaces kept") << "  1 + 1  " << returns(0) << "Do:  1 + 1  \r\n";
    QTest::newRow("value error") << "nosuch" << returns(21) << "Do:nosuch\r\nValue Error(Code=21)\r\n\r\n";
    QTest::newRow("domain error") << "1 + 'a'" << returns(3) << "Do:1 + 'a'\r\nDomain Error(Code=3)\r\n\r\n";
    QTest::newRow("spelling error") << "a.." << returns(16) << "Do:a..\r\nMiscellaneous Error(Code=16)\r\n\r\n";
    QTest::newRow("length error") << "1 2 + 1 2 3" << returns(9) << "Do:1 2 + 1 2 3\r\nMiscellaneous Error(Code=9)\r\n\r\n";
    QTest::newRow("negative code") << "x" << returns(-4) << "Do:x\r\nMiscellaneous Error(Code=-4)\r\n\r\n";
    QTest::newRow("engine throws") << "x" << throwsError() << "Do:x\r\nEngine Error(Do failed: engine broke)\r\n\r\n";
}

void CommandsTest::doEntries()
{
    QFETCH(QString, sentence);
    QFETCH(Outcome, result);
    QFETCH(QString, entry);
    frmQuenlo& form = m_fixture.load();
    m_fixture.engine->onDo = [result](const QString&) { return play(result, "engine broke"); };
    form.DoText->setText(sentence);
    m_fixture.enter(form.DoText);
    QCOMPARE(form.transcriptText(), entry);
    QCOMPARE(m_fixture.engine->calls, (QStringList{"Clear()", "Do(" + sentence + ")"}));
    QCOMPARE(form.DoText->text(), sentence);
}

void CommandsTest::getEntries_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<Outcome>("doResult");
    QTest::addColumn<Outcome>("getBResult");
    QTest::addColumn<JValue>("value");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("getBCalled");
    QTest::addColumn<QString>("text2After");
    const QString untouched = QStringLiteral("untouched");
    const JValue textless = JValue::fromArray({2}, {num(1), JValue::fromArray({1}, {num(2)})});

    QTest::newRow("table") << "i. 2 3" << returns(0) << returns(0) << table2x3()
                           << "Get:i. 2 3\r\n 0 1 2\r\n 3 4 5\r\n\r\n" << true << " 0 1 2\r\n 3 4 5\r\n";
    QTest::newRow("text") << "'abc'" << returns(0) << returns(0) << JValue::fromText("abc")
                          << "Get:'abc'\r\nabc\r\n" << true << "abc";
    QTest::newRow("empty result gives an empty line") << "''" << returns(0) << returns(0) << JValue::fromText("")
                                                      << "Get:''\r\n\r\n" << true << "";
    QTest::newRow("empty line") << "" << returns(0) << returns(0) << JValue()
                                << "Get:\r\n\r\n" << true << "";
    QTest::newRow("Do domain error") << "x" << returns(3) << returns(0) << JValue()
                                     << "Get:x\r\nDomain Error(Code=3)\r\n\r\n" << false << untouched;
    QTest::newRow("Do value error") << "x" << returns(21) << returns(0) << JValue()
                                    << "Get:x\r\nValue Error(Code=21)\r\n\r\n" << false << untouched;
    QTest::newRow("Do other error") << "x" << returns(16) << returns(0) << JValue()
                                    << "Get:x\r\nMiscellaneous Error(Code=16)\r\n\r\n" << false << untouched;
    QTest::newRow("GetB 3 is a value error") << "x" << returns(0) << returns(3) << JValue()
                                             << "Get:x\r\nValue Error(Code=3)\r\n\r\n" << true << untouched;
    QTest::newRow("GetB 16") << "x" << returns(0) << returns(16) << JValue()
                             << "Get:x\r\nValue Error(Code=16)\r\n\r\n" << true << untouched;
    QTest::newRow("GetB negative") << "x" << returns(0) << returns(-2) << JValue()
                                   << "Get:x\r\nValue Error(Code=-2)\r\n\r\n" << true << untouched;
    QTest::newRow("Do throws") << "x" << throwsError() << returns(0) << JValue()
                               << "Get:x\r\nEngine Error(Do failed: engine broke)\r\n\r\n" << false << untouched;
    QTest::newRow("GetB throws") << "x" << returns(0) << throwsError() << JValue()
                                 << "Get:x\r\nEngine Error(GetB failed: engine broke)\r\n\r\n" << true << untouched;
    QTest::newRow("element with no text form")
        << "x" << returns(0) << returns(0) << textless
        << "Get:x\r\nDisplay Error(the result cannot be shown: an array element has no text form)\r\n\r\n" << true << " 1";
}

void CommandsTest::getEntries()
{
    QFETCH(QString, expression);
    QFETCH(Outcome, doResult);
    QFETCH(Outcome, getBResult);
    QFETCH(JValue, value);
    QFETCH(QString, entry);
    QFETCH(bool, getBCalled);
    QFETCH(QString, text2After);
    frmQuenlo& form = m_fixture.load();
    m_fixture.engine->onDo = [doResult](const QString&) { return play(doResult, "engine broke"); };
    m_fixture.engine->onGetB = [getBResult, value](const QString&, JValue& out) {
        const int code = play(getBResult, "engine broke");
        if (code == 0)
            out = value;
        return code;
    };
    form.Text2->setText(QStringLiteral("untouched"));
    form.GetText->setText(expression);
    m_fixture.enter(form.GetText);
    QCOMPARE(form.transcriptText(), entry);
    QStringList calls{"Clear()", "Do(JGet=. " + expression + ")"};
    if (getBCalled)
        calls << "GetB(JGet)";
    QCOMPARE(m_fixture.engine->calls, calls);
    QCOMPARE(form.Text2->text(), text2After);
    QCOMPARE(form.GetText->text(), expression);
}

void CommandsTest::entriesFollowWhatTheUserTyped()
{
    frmQuenlo& form = m_fixture.load();
    form.Text1->setPlainText(QStringLiteral("my note"));
    form.DoText->setText(QStringLiteral("a"));
    m_fixture.enter(form.DoText);
    m_fixture.enter(form.DoText);
    QCOMPARE(form.transcriptText(), QStringLiteral("my noteDo:a\r\nDo:a\r\n"));
}

void CommandsTest::failureKeepsTranscriptAndGoesOn()
{
    frmQuenlo& form = m_fixture.load();
    m_fixture.engine->onGetB = [](const QString&, JValue& out) {
        out = JValue::fromArray({1}, {JValue::fromArray({1}, {num(1)})});
        return 0;
    };
    form.DoText->setText(QStringLiteral("a=. 1"));
    m_fixture.enter(form.DoText);
    form.GetText->setText(QStringLiteral("<a"));
    m_fixture.enter(form.GetText);
    m_fixture.engine->onDo = [](const QString&) -> int { throw 42; };  // not even a std::exception
    m_fixture.enter(form.DoText);
    m_fixture.engine->onDo = [](const QString&) { return 0; };
    m_fixture.enter(form.DoText);
    QCOMPARE(form.transcriptText(),
             QStringLiteral("Do:a=. 1\r\n"
                            "Get:<a\r\nDisplay Error(the result cannot be shown: an array element has no text form)\r\n\r\n"
                            "Do:a=. 1\r\nEngine Error(Do failed: no reason given)\r\n\r\n"
                            "Do:a=. 1\r\n"));
}

void CommandsTest::closingSteps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("engineThrows");
    QTest::newRow("Do line") << "Do" << false;
    QTest::newRow("Get line") << "Get" << false;
    QTest::newRow("Do line, engine throws") << "Do" << true;
    QTest::newRow("Get line, engine throws") << "Get" << true;
}

void CommandsTest::closingSteps()
{
    QFETCH(QString, line);
    QFETCH(bool, engineThrows);
    frmQuenlo& form = m_fixture.loadAndShow();
    m_fixture.engine->onGetB = [](const QString&, JValue& out) {
        out = table2x3();
        return 0;
    };
    QLineEdit* edit = lineNamed(line);
    form.Text1->setFocus();
    edit->setText(QStringLiteral("1 2 3"));
    for (int i = 0; i < 40; ++i)
        m_fixture.enter(edit);
    if (engineThrows)
        m_fixture.engine->onDo = [](const QString&) -> int { throw std::runtime_error("down"); };
    m_fixture.enter(edit);

    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("1 2 3"));
    const QTextCursor transcript = form.Text1->textCursor();
    QCOMPARE(transcript.selectionStart(), 0);
    QCOMPARE(transcript.selectionEnd(), form.Text1->document()->characterCount() - 1);
    // Scrolled so that the end, where the newest entry stands, is in view.
    QVERIFY(form.Text1->verticalScrollBar()->value() > 0);
    QVERIFY(form.Text1->viewport()->rect().contains(form.Text1->cursorRect()));

    QTest::keyClick(edit, Qt::Key_Z);  // replaces the whole line
    QCOMPARE(edit->text(), QStringLiteral("z"));
}

// CR LF is one line break on screen and comes back whole from Text2.
void CommandsTest::lineBreaks()
{
    frmQuenlo& form = m_fixture.load();
    m_fixture.engine->onGetB = [](const QString&, JValue& out) {
        out = table2x3();
        return 0;
    };
    m_fixture.enter(form.GetText);
    QCOMPARE(form.Text2->text(), QStringLiteral(" 0 1 2\r\n 3 4 5\r\n"));
    QVERIFY(!form.Text1->toPlainText().contains(QLatin1Char('\r')));
    QStringList shown;
    for (QTextBlock b = form.Text1->document()->begin(); b.isValid(); b = b.next())
        shown << b.text();
    QCOMPARE(shown, (QStringList{"Get:", " 0 1 2", " 3 4 5", "", ""}));

    const QString big = QString(100000, QLatin1Char('x')) + QStringLiteral("\r\n\r\ny\r");
    form.Text2->setText(big);
    QCOMPARE(form.Text2->text(), big);
}

namespace {
int pixelsOf(QWidget* widget, QColor colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}
}  // namespace

// The transcript keeps its whole text selected after a command, but shows the
// selection only while it has the focus.
void CommandsTest::unfocusedSelectionIsNotDrawn()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    form.DoText->setText(QStringLiteral("x=. 1"));
    m_fixture.enter(form.DoText);
    QVERIFY(form.Text1->textCursor().hasSelection());
    const QColor highlight = form.Text1->palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(pixelsOf(form.Text1->viewport(), highlight), 0);
    form.Text1->setFocus();
    QTRY_VERIFY(form.Text1->hasFocus());
    QVERIFY(pixelsOf(form.Text1->viewport(), highlight) > 0);
}

void CommandsTest::clearJWithThrowingClear()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    ScriptedEngine* engine = m_fixture.engine;
    engine->onClear = [] { throw std::runtime_error("cannot clear"); };
    form.DoText->setText(QStringLiteral("d"));
    form.GetText->setText(QStringLiteral("g"));
    form.Text1->setPlainText(QStringLiteral("t"));
    form.Text2->setText(QStringLiteral("s"));
    form.GetText->setFocus();
    form.mnuClearJ->trigger();
    QCOMPARE(form.DoText->text(), QString());
    QCOMPARE(form.GetText->text(), QString());
    QCOMPARE(form.Text1->toPlainText(), QString());
    QCOMPARE(form.Text2->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.DoText);
    QCOMPARE(engine->calls, (QStringList{"Clear()", "Clear()"}));
    QCOMPARE(form.objJdll.get(), engine);  // the same engine goes on
    m_fixture.enter(form.DoText);
    QCOMPARE(engine->calls.last(), QStringLiteral("Do()"));
}

void CommandsTest::tabOrder()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    QCOMPARE(QApplication::focusWidget(), form.DoText);
    QList<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, (QList<QWidget*>{form.GetText, form.Text1, form.Command1, form.Command2, form.DoText}));
}

void CommandsTest::inertButtons()
{
    frmQuenlo& form = m_fixture.loadAndShow();
    form.DoText->setText(QStringLiteral("d"));
    form.GetText->setText(QStringLiteral("g"));
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QTest::mouseClick(form.Command2, Qt::LeftButton);
    for (QPushButton* button : {form.Command1, form.Command2}) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
    }
    QCOMPARE(m_fixture.engine->calls, QStringList{"Clear()"});
    QCOMPARE(form.Text1->toPlainText(), QString());
    QCOMPARE(form.DoText->text(), QStringLiteral("d"));
    QCOMPARE(form.GetText->text(), QStringLiteral("g"));
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
