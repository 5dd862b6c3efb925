// The two command lines, the transcript entries they append, Clear-J and
// Stop-J. The engine calls of a command run on the engine's thread; the
// entry and the closing steps follow on the window's thread.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <malloc.h>

#include "engine/get_sentence.h"
#include "window/ErrorLines.h"
#include "window/ScratchBox.h"
#include "window/TranscriptBox.h"
#include "window/frmQuenlo.h"

using engine::JValue;
using window::FailedStep;

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Runs one step of a command; a throw becomes the entry's error line.
template <typename Step>
bool runStep(FailedStep step, QString& errorLine, Step&& body)
{
    try {
        body();
        return true;
    } catch (const mdulQuenlo::LayoutStopped&) {
        errorLine = window::interruptedLine();
    } catch (const std::exception& e) {
        errorLine = window::failureLine(step, &e);
    } catch (...) {
        errorLine = window::failureLine(step, nullptr);
    }
    return false;
}

// Clear-J goes on with its next step whatever a step does.
template <typename Step>
void ignoringFailure(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

// What one command takes to the engine's thread and brings back.
struct frmQuenlo::CommandRun {
    bool get = false;
    QString text;          // the line's text when Enter was pressed
    QString errorLine;     // empty when every step succeeded
    QString layout;        // a Get's value laid out, or as far as it got
    bool laidOut = false;  // the layout was attempted (Text2 takes it)
};

void frmQuenlo::DoText_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    if (m_busy)
        return;  // one command at a time; the key is dropped, the text stays
    auto run = std::make_shared<CommandRun>();
    run->text = DoText->text();
    m_doHistory.add(run->text);
    startCommand(DoText, run);
}

void frmQuenlo::GetText_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    if (m_busy)
        return;
    auto run = std::make_shared<CommandRun>();
    run->get = true;
    run->text = GetText->text();
    m_getHistory.add(run->text);
    startCommand(GetText, run);
}

void frmQuenlo::startCommand(QLineEdit* line, std::shared_ptr<CommandRun> run)
{
    m_stop.store(false);
    {
        std::lock_guard lock(m_outputMutex);
        m_output.clear();
    }
    setBusy(true);
    m_worker.post([this, run] { run->get ? runGet(*run) : runDo(*run); }, this,
                  [this, line, run] { finishCommand(line, *run); });
}

// On the engine's thread.
void frmQuenlo::runDo(CommandRun& run)
{
    runStep(FailedStep::Do, run.errorLine, [&] {
        if (!objJdll)
            throw engine::EngineStartError("no J engine has been created");
        const int code = m_stop.load() ? window::kInterruptCode : objJdll->Do(run.text);
        if (code != 0)
            run.errorLine = window::doErrorLine(code);
    });
}

// On the engine's thread: the sentence, the value, its layout. The value is
// made and dropped here, so a huge one costs the window nothing.
void frmQuenlo::runGet(CommandRun& run)
{
    JValue value;
    bool fetched = false;
    runStep(FailedStep::Do, run.errorLine, [&] {
        if (!objJdll)
            throw engine::EngineStartError("no J engine has been created");
        const int code = m_stop.load() ? window::kInterruptCode : objJdll->Do(engine::getSentence(run.text));
        if (code != 0)
            run.errorLine = window::doErrorLine(code);
    });
    if (run.errorLine.isEmpty()) {
        runStep(FailedStep::GetB, run.errorLine, [&] {
            const int code = objJdll->GetB(engine::getName(), value);
            if (code != 0)
                run.errorLine = m_stop.load() && code == window::kInterruptCode ? window::interruptedLine()
                                                                              : window::getBErrorLine(code);
            else
                fetched = true;
        });
    }
    if (fetched) {
        engine::StringHolder holder;
        run.laidOut = true;
        runStep(FailedStep::ShowValue, run.errorLine, [&] { mdulQuenlo::ShowValue(value, holder, &m_stop); });
        run.layout = holder.text();
        value = JValue();
        malloc_trim(0);  // a huge value's memory goes back to the system at once
    }
}

void frmQuenlo::finishCommand(QLineEdit* line, CommandRun& run)
{
    QString output;
    {
        std::lock_guard lock(m_outputMutex);
        output.swap(m_output);
    }
    if (run.laidOut)
        Text2->setText(run.layout);
    QString entry = (run.get ? QStringLiteral("Get:") : QStringLiteral("Do:")) + run.text + kLineBreak + output;
    if (!run.errorLine.isEmpty())
        entry += run.errorLine + kLineBreak + kLineBreak;
    else if (run.get)
        entry += Text2->text() + kLineBreak;
    appendToTranscript(entry);
    closingSteps(line);
    setBusy(false);

    if (m_closeWhenIdle) {
        QTimer::singleShot(0, this, [this] { close(); });
    } else if (m_clearWhenIdle) {
        m_clearWhenIdle = false;
        mnuClearJ_Click();
    }
}

void frmQuenlo::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    mnuStopJ->setEnabled(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Up and Down step through the line's earlier commands.
bool frmQuenlo::stepHistory(QLineEdit* line, int key)
{
    window::LineHistory& history = line == DoText ? m_doHistory : m_getHistory;
    const std::optional<QString> shown = key == Qt::Key_Up ? history.older(line->text()) : history.newer();
    if (shown)
        line->setText(*shown);
    return true;
}

// The entry goes after the transcript's last character, whatever the user
// typed there. Inserting at the end costs the entry's length, not the
// transcript's; like setting a text box's text, it drops the undo history.
void frmQuenlo::appendToTranscript(const QString& entry)
{
    QTextDocument* document = Text1->document();
    document->setUndoRedoEnabled(false);
    Text1->appendText(entry);
    document->setUndoRedoEnabled(true);
}

// Focus back on the line that ran, its whole text selected; the transcript
// keeps its whole text selected, ending where the newest entry stands.
void frmQuenlo::closingSteps(QLineEdit* line)
{
    QTextCursor all(Text1->document());
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    Text1->setTextCursor(all);
    Text1->ensureCursorVisible();
    Text1->setFocus();
    line->setSelection(0, line->text().length());
    line->setFocus();
}

// During a run, Clear-J stops the command first; the clearing follows its entry.
void frmQuenlo::mnuClearJ_Click()
{
    if (m_busy) {
        m_clearWhenIdle = true;
        mnuStopJ_Click();
        return;
    }
    ignoringFailure([this] {
        m_worker.runAndWait([this] {
            if (!objJdll)
                throw engine::EngineStartError("no J engine has been created");
            objJdll->Clear();
            malloc_trim(0);  // what a huge value held goes back to the system
        });
    });
    ignoringFailure([this] { GetText->setText(QString()); });
    ignoringFailure([this] { Text1->setPlainText(QString()); });
    ignoringFailure([this] { Text2->setText(QString()); });
    ignoringFailure([this] { DoText->setText(QString()); });
    ignoringFailure([this] { DoText->setSelection(0, DoText->text().length()); });
    ignoringFailure([this] { DoText->setFocus(); });
    malloc_trim(0);
}

void frmQuenlo::mnuStopJ_Click()
{
    if (!m_busy)
        return;
    m_stop.store(true);
    if (objJdll)
        objJdll->Interrupt();
}

// A run that did not stop within the grace time: the geometry is stored all
// the same and the window goes; the program ends around the engine's thread.
void frmQuenlo::forceClose()
{
    if (!m_busy)
        return;
    m_forceClose = true;
    close();
}
