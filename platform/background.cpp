#include "platform/background.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <exception>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/qtinternal.h"

namespace plat {

namespace {

// Counts the calls handed over. The toolkit's event queue is what orders a posted call after its
// post, but its lock is not one that ThreadSanitizer sees; so post releases this counter once the
// call is built and before the queue has it, and the window's thread acquires it before it touches
// the call. That is the order the queue gives, made visible: a race in what the call carries is still
// reported, and no hand-off of the toolkit needs a suppression.
std::atomic<unsigned long long> handedover{0};

// A call handed to the window's thread: an event of its own type for the application.
class PostedCall : public QEvent {
public:
    explicit PostedCall(std::function<void()> fn) : QEvent(eventtype()), fn_(std::move(fn)) { }
    static QEvent::Type eventtype()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void run() const { Application::guard(fn_); }

private:
    std::function<void()> fn_;
};

}  // namespace

void post(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !fn)
        return;
    auto* call = new PostedCall(std::move(fn));
    handedover.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(app, call);
}

void seeposted()
{
    handedover.load(std::memory_order_acquire);
}

bool runposted(QEvent* event)
{
    seeposted();  // before the event is looked at: it may be a call
    if (event->type() != PostedCall::eventtype())
        return false;
    static_cast<PostedCall*>(event)->run();
    return true;
}

// Shared by the job and the message that reports the work's end, which may arrive after the job
// was waited for or destroyed: `finished` makes the first of them the only one that ends it.
// Everything but `stop` is touched on the window's thread only.
struct Job::State {
    std::atomic<bool> stop{false};
    std::thread thread;
    std::function<void()> done;
    bool finished = true;
};

// Ends the work on the window's thread: joins its thread and returns its `done`, once.
std::function<void()> Job::finish(const std::shared_ptr<State>& s)
{
    if (s->finished)
        return {};
    if (s->thread.joinable())
        s->thread.join();
    s->finished = true;
    return std::move(s->done);
}

Job::Job() : state_(std::make_shared<State>())
{
}

Job::~Job()
{
    state_->stop = true;
    state_->done = nullptr;
    finish(state_);
}

bool Job::start(std::function<void(const std::atomic<bool>& stop)> work, std::function<void()> done)
{
    if (running())
        return false;
    auto s = std::make_shared<State>();
    s->done = std::move(done);
    s->finished = false;
    state_ = s;
    s->thread = std::thread([s, work = std::move(work)] {
        std::string failure;
        bool failed = false;
        try {
            work(s->stop);
        } catch (const std::exception& e) {
            failure = e.what();
            failed = true;
        } catch (...) {
            failed = true;
        }
        post([s, failed, failure] {
            if (failed)
                Application::showException(failure);
            if (auto end = finish(s))
                end();
        });
    });
    return true;
}

bool Job::running() const
{
    return !state_->finished;
}

void Job::cancel()
{
    state_->stop = true;
}

void Job::wait()
{
    if (auto end = finish(state_))
        end();
}

struct Ticker::Impl {
    QTimer timer;
    std::function<void()> tick;
};

Ticker::Ticker() : impl_(std::make_unique<Impl>())
{
    QObject::connect(&impl_->timer, &QTimer::timeout, [impl = impl_.get()] {
        // A copy: the tick may start the ticker again with another function.
        const auto tick = impl->tick;
        if (tick)
            Application::guard(tick);
    });
}

Ticker::~Ticker() = default;

void Ticker::start(int ms, std::function<void()> tick)
{
    impl_->tick = std::move(tick);
    impl_->timer.start(ms);
}

void Ticker::stop()
{
    impl_->timer.stop();
}

bool Ticker::running() const
{
    return impl_->timer.isActive();
}

}  // namespace plat
