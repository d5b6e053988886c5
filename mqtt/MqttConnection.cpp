/*
 * Runs one libmosquitto client on a thread of its own. That thread connects, runs the library
 * loop, and after each failure reports it, pauses and reconnects. The library calls back on that
 * thread, and each callback posts a queued call to the owner's receiver under the shared mutex.
 * finish() clears receiver, sets stopRequested, sends the disconnect and waits a bounded time for
 * the thread. If the thread has not ended by then, it is detached and destroys the client itself.
 * Shared lives in a shared_ptr held by both sides, so it outlives whichever side leaves first.
 */
#include "mqtt/MqttConnection.h"

#include "mqtt/Discovery.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mosquitto.h>
#include <mutex>

namespace tivrel {

namespace {

using namespace std::chrono_literals;

// The broker hears from us at least this often; a vanished broker is noticed by then.
constexpr int kKeepAliveSeconds = 30;
// How long one pass of the library's loop waits for the socket: publishing wakes it at once.
constexpr int kLoopMs = 1000;
// The pause after a failure doubles up to the limit: 500, 1000, 2000, 4000, 4000 ms and so on.
constexpr int kFirstPauseMs = 500;
constexpr int kLongestPauseMs = 4000;

// Initialises the library once per process, for whichever connection comes first.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// MOSQ_ERR_ERRNO means the reason is in errno, which callers capture right after each library
// call.
QString failureText(int rc, int error) {
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

// receiver, stopRequested, drainMs, ended and abandoned are read and written only under mutex.
// justConnected is set by onConnect and consumed by run to reset the pause.
struct MqttConnection::Shared {
    mosquitto* mosq = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    int drainMs = 0;
    bool ended = false;
    bool abandoned = false;
    QObject* receiver = nullptr; // cleared when the owner no longer listens
    Handlers handlers;
    std::atomic<bool> justConnected{false};

    // Posting under the same lock that finish() uses to clear receiver means no call is queued
    // once finish() has taken it.
    template <typename Call> void post(Call call) {
        std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }
    void postFailure(const QString& why, bool refused) {
        post([failed = handlers.failed, why, refused] { failed(why, refused); });
    }
    bool stopping() {
        std::lock_guard lock(mutex);
        return stopRequested;
    }
    // A pause between attempts that a stop ends at once.
    void pause(int ms) {
        std::unique_lock lock(mutex);
        // The predicate returns at once if a stop was already requested and ignores spurious
        // wakeups.
        changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopRequested; });
    }
};

namespace {

using Shared = MqttConnection::Shared;

// A non-zero rc is the broker's refusal of the login, so it is reported with refused set to true.
void onConnect(mosquitto*, void* self, int rc) {
    auto* shared = static_cast<Shared*>(self);
    if (rc == 0) {
        shared->justConnected = true;
        shared->post([connected = shared->handlers.connected] { connected(); });
    } else {
        shared->postFailure(QString::fromUtf8(mosquitto_connack_string(rc)), true);
    }
}

void onDisconnect(mosquitto*, void* self, int rc) {
    if (rc != 0) // 0: the goodbye we asked for
        static_cast<Shared*>(self)->postFailure(failureText(rc, errno), false);
}

// Runs once for each message the library has written out.
void onPublish(mosquitto*, void* self, int) {
    auto* shared = static_cast<Shared*>(self);
    shared->post([written = shared->handlers.written] { written(); });
}

// The connection's thread: the library's loop while connected, a pause and a new attempt
// after each failure, and at the end the goodbye written out.
void run(std::shared_ptr<Shared> shared, std::string host, int port) {
    mosquitto* mosq = shared->mosq;
    // If the first attempt fails, rc skips the loop branch and goes straight to reporting and
    // pausing.
    int rc = mosquitto_connect_async(mosq, host.c_str(), port, kKeepAliveSeconds);
    int error = errno;
    int pauseMs = kFirstPauseMs;
    while (!shared->stopping()) {
        if (rc == MOSQ_ERR_SUCCESS) {
            rc = mosquitto_loop(mosq, kLoopMs, 1);
            error = errno;
            // A successful connect resets the pause, so the next outage starts again at 500 ms.
            if (shared->justConnected.exchange(false))
                pauseMs = kFirstPauseMs;
            if (rc == MOSQ_ERR_SUCCESS)
                continue;
        }
        // A failure caused by the stop's own disconnect is not reported.
        if (shared->stopping())
            break;
        shared->postFailure(failureText(rc, error), false);
        shared->pause(pauseMs);
        pauseMs = std::min(pauseMs * 2, kLongestPauseMs);
        if (shared->stopping())
            break;
        rc = mosquitto_reconnect_async(mosq);
        error = errno;
    }
    // What was handed over before the goodbye, and the goodbye, go out; the library closes the
    // socket once the goodbye is written, and the loop then stops succeeding.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(shared->drainMs);
    // Runs 50 ms passes until the deadline passes or the loop fails. A drainMs of 0 skips
    // draining.
    while (std::chrono::steady_clock::now() < deadline &&
           mosquitto_loop(mosq, 50, 1) == MOSQ_ERR_SUCCESS) {
    }
    // The client is destroyed exactly once: by finish() after it sees ended, or here if finish()
    // gave up and set abandoned.
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    if (shared->abandoned)
        mosquitto_destroy(mosq);
    shared->changed.notify_all();
}

} // namespace

MqttConnection::MqttConnection(const MqttSettings& settings, const std::string& willTopic,
                               QObject* receiver, Handlers handlers)
    : shared_(std::make_shared<Shared>()) {
    initLibrary();
    shared_->receiver = receiver;
    shared_->handlers = std::move(handlers);
    // The userdata pointer stays valid for every callback, because the thread keeps its own
    // shared_ptr copy.
    mosquitto* mosq = mosquitto_new(nullptr, true, shared_.get());
    if (!mosq) {
        setUpError_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    shared_->mosq = mosq;
    mosquitto_threaded_set(mosq, true);
    mosquitto_connect_callback_set(mosq, onConnect);
    mosquitto_disconnect_callback_set(mosq, onDisconnect);
    mosquitto_publish_callback_set(mosq, onPublish);
    // If the connection is lost without a goodbye, the broker publishes "offline" to willTopic at
    // QoS 1, retained.
    mosquitto_will_set(mosq, willTopic.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline,
                       1, true);
    if (!settings.user.empty())
        mosquitto_username_pw_set(mosq, settings.user.c_str(), settings.password.c_str());
    if (!settings.tlsCaFile.empty()) {
        const int rc =
            mosquitto_tls_set(mosq, settings.tlsCaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            setUpError_ = failureText(rc, errno);
            return;
        }
    }
    // The thread starts last, so a set-up error leaves no thread. publish() and finish() check
    // joinable() for that case.
    thread_ = std::thread(run, shared_, settings.host, settings.port);
}

MqttConnection::~MqttConnection() {
    finish(0, 0);
}

bool MqttConnection::publish(const MqttMessage& message) {
    if (finished_ || !thread_.joinable())
        return false;
    const int rc = mosquitto_publish(shared_->mosq, nullptr, message.topic.c_str(),
                                     static_cast<int>(message.payload.size()),
                                     message.payload.constData(), 0, true);
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttConnection::finish(int drainMs, int waitMs) {
    if (finished_)
        return;
    finished_ = true;
    // With no thread (set-up failed), only the client, if one was made, needs freeing.
    if (!thread_.joinable()) {
        if (shared_->mosq)
            mosquitto_destroy(shared_->mosq);
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
        shared_->stopRequested = true;
        shared_->drainMs = drainMs;
    }
    // The disconnect makes the loop send the goodbye. Its callback then gets rc 0 and reports
    // nothing.
    mosquitto_disconnect(shared_->mosq);
    shared_->changed.notify_all();
    bool ended = false;
    {
        std::unique_lock lock(shared_->mutex);
        // Waits waitMs plus 500 ms, so the destructor's finish(0, 0) waits at most 500 ms.
        ended = shared_->changed.wait_for(lock, std::chrono::milliseconds(waitMs) + 500ms,
                                          [this] { return shared_->ended; });
        if (!ended)
            shared_->abandoned = true; // the thread frees the client when it is done
    }
    if (ended) {
        thread_.join();
        mosquitto_destroy(shared_->mosq);
    } else {
        thread_.detach();
    }
}

} // namespace tivrel
