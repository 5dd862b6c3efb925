// The console's one window: two command lines, the transcript and the
// ツール menu (Clear-J, Stop-J). One handler per event, named as in the
// window's design. Every call on the engine runs on the engine's own thread
// (EngineWorker); the entry and the closing steps of a command follow on the
// window's thread when the call ends.
#pragma once
#include <QMainWindow>
#include <QSize>
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/mdulQuenlo.h"
#include "window/EngineWorker.h"
#include "window/LineHistory.h"
#include "window/ResizeRules.h"
#include "window/TranscriptBox.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScratchBox;


class frmQuenlo : public QMainWindow {
    Q_OBJECT
public:
    // makeEngine is what StartJdll uses to create the run's engine.
    explicit frmQuenlo(mdulQuenlo::EngineFactory makeEngine, QWidget* parent = nullptr);
    ~frmQuenlo() override;

    // The load handler, run once before the window is first shown: stored
    // geometry, centring, StartJdll, Clear-J. Throws when the engine cannot
    // be created; the caption then stays "Form1" and Clear-J does not run.
    void Form_Load();

    // The transcript's text as the window holds it, line breaks as CR LF.
    QString transcriptText() const;
    // True from Enter in a command line until its entry has been appended.
    bool isBusy() const { return m_busy; }
    // True when the engine's thread is still in a call that did not stop:
    // the process must end without taking the engine down.
    bool engineStuck() const { return m_worker.stuck(); }

    // The run's engine: null until StartJdll creates it, then kept until the
    // window is destroyed. Called only on the engine's thread, except
    // Interrupt.
    std::unique_ptr<engine::JEngine> objJdll;
    // The sizes the resize rules last gave the fields, in twips.
    window::FieldSizes fieldSizes() const { return m_fields; }

    // Controls, by their design names.
    QLineEdit* DoText = nullptr;
    QLineEdit* GetText = nullptr;
    TranscriptBox* Text1 = nullptr;
    ScratchBox* Text2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QMenu* mnuTool = nullptr;
    QAction* mnuClearJ = nullptr;
    QAction* mnuStopJ = nullptr;   // interrupts the running command; Esc

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction: the design, the menu, the wiring of events to handlers.
    void buildDesign();
    void buildMenu();
    void wireEvents();

    // Handlers.
    void Form_Resize();
    void Form_Unload(int& Cancel);
    void DoText_KeyPress(int& KeyAscii);
    void GetText_KeyPress(int& KeyAscii);
    void mnuClearJ_Click();
    void mnuStopJ_Click();
    void StartJdll();

    // The command lines' shared steps.
    struct CommandRun;
    void startCommand(QLineEdit* line, std::shared_ptr<CommandRun> run);
    void runDo(CommandRun& run);
    void runGet(CommandRun& run);
    void finishCommand(QLineEdit* line, CommandRun& run);
    void setBusy(bool busy);
    bool stepHistory(QLineEdit* line, int key);
    void appendToTranscript(const QString& entry);
    void closingSteps(QLineEdit* line);
    void forceClose();

    // The window's outer frame in twips, as the stored settings read and set it.
    float outerLeft() const;
    float outerTop() const;
    float outerWidth() const;
    float outerHeight() const;
    void setOuterLeft(float left);
    void setOuterTop(float top);
    void setOuterWidth(float width);
    void setOuterHeight(float height);
    void moveOuter(float left, float top);
    float screenWidth() const;
    float screenHeight() const;
    // The frame's size is known only once the window is on screen; until
    // then the outer size set by the load handler is held here and made good
    // as soon as the frame is known.
    bool settleOuterSize();
    QSize frameExtra() const;

    void applyFieldSizes();
    int toPixelsX(float twips) const;
    int toPixelsY(float twips) const;
    void placeControl(QWidget* control, float left, float top, float width, float height);

    mdulQuenlo::EngineFactory m_makeEngine;
    window::EngineWorker m_worker;
    bool m_busy = false;
    bool m_clearWhenIdle = false;   // Clear-J chosen during a run
    bool m_closeWhenIdle = false;   // the window closed during a run
    bool m_forceClose = false;      // the run did not stop in time
    std::atomic<bool> m_stop{false};
    std::mutex m_outputMutex;
    QString m_output;               // session output of the running command
    window::LineHistory m_doHistory;
    window::LineHistory m_getHistory;
    window::FieldSizes m_fields;
    QSize m_outerTarget;        // outer size in pixels still to be made good
    bool m_settlePending = false;
};
