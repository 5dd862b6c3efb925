#include "window/EngineWorker.h"

#include <QThread>
#include <exception>

namespace window {

namespace {
// Deep recursion in J is its stack error well before this; a J library
// may measure its room against the stack it runs on, so give it plenty.
constexpr unsigned kStackBytes = 64u << 20;
}  // namespace

EngineWorker::EngineWorker()
{
    m_thread = QThread::create([this] { loop(); });
    m_thread->setObjectName(QStringLiteral("J engine"));
    m_thread->setStackSize(kStackBytes);
    m_thread->start();
}

EngineWorker::~EngineWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (busy()) {
        // The job never ended: the process ends around it.
        m_thread->setParent(nullptr);
        return;
    }
    m_thread->wait();
    delete m_thread;
}

void EngineWorker::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (!m_job) return;
            job = std::move(m_job);
            m_job = nullptr;
        }
        job();
        QObject* context = nullptr;
        std::function<void()> done;
        {
            std::lock_guard lock(m_mutex);
            context = m_context;
            done = std::move(m_done);
            m_context = nullptr;
            m_done = nullptr;
            m_running = false;
        }
        m_idle.notify_all();
        // Handed over once the worker is free, so that done may post again.
        if (context && done)
            QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    }
}

bool EngineWorker::post(std::function<void()> job, QObject* context, std::function<void()> done)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_running || m_quit) return false;
        m_running = true;
        m_job = std::move(job);
        m_context = context;
        m_done = std::move(done);
    }
    m_wake.notify_all();
    return true;
}

void EngineWorker::runAndWait(const std::function<void()>& job)
{
    std::exception_ptr failure;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running; });
        m_running = true;
        m_job = [&] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
        };
    }
    m_wake.notify_all();
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running; });
    }
    if (failure) std::rethrow_exception(failure);
}

bool EngineWorker::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool EngineWorker::waitIdle(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running; });
}

}  // namespace window
