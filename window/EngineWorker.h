// The thread on which every call on the J engine runs, one job at a time,
// so that the window's thread stays free to repaint and take keys while a
// sentence runs.
#pragma once
#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

class QThread;

namespace window {

class EngineWorker {
public:
    EngineWorker();
    // Ends the thread once its job is done. A job that never ends keeps the
    // thread: call abandoned() first and end the process instead.
    ~EngineWorker();
    EngineWorker(const EngineWorker&) = delete;
    EngineWorker& operator=(const EngineWorker&) = delete;

    // Runs job on the worker and waits for it; what it throws is thrown here.
    void runAndWait(const std::function<void()>& job);
    // Runs job on the worker; then done runs on context's thread (context
    // must outlive the job; a done still queued when it goes is dropped).
    // False (and nothing runs) while a job runs.
    bool post(std::function<void()> job, QObject* context, std::function<void()> done);

    // True while a job is queued or runs.
    bool busy() const;
    // Waits up to ms milliseconds for the running job to end; true when none runs.
    bool waitIdle(int ms);
    // True when a job still runs and the thread cannot be ended.
    bool stuck() const { return busy(); }

private:
    void loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::function<void()> m_job;
    QObject* m_context = nullptr;      // where the job's done runs
    std::function<void()> m_done;
    bool m_running = false;   // a job is queued or running
    bool m_quit = false;
    QThread* m_thread = nullptr;
};

}  // namespace window
