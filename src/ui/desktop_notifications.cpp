#include "ui/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <utility>

namespace vorix {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Whether the service answers on the bus at the address: asked once, with a
// bound. Asking also starts a service the bus only knows how to start.
bool ServiceAnswers(const QString& address, const QString& name) {
  const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
  if (!bus.isConnected()) return false;
  const QDBusMessage reply = bus.call(Call(QStringLiteral("GetCapabilities")), QDBus::Block,
                                      DesktopNotifications::kLookMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

QString SessionBusAddress() {
  QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return {};
  const QString socket = runtime + QStringLiteral("/bus");
  return QFileInfo::exists(socket) ? QStringLiteral("unix:path=") + socket : QString();
}

DesktopNotifications::DesktopNotifications(const QString& busAddress)
    : connectionName_(
          QStringLiteral("vorix-notices-%1").arg(reinterpret_cast<std::uintptr_t>(this), 0, 16)),
      bus_(connectionName_) {
  if (busAddress.isEmpty()) {
    // Told once the caller can hear it.
    QMetaObject::invokeMethod(
        this, [this] { Looked(false); }, Qt::QueuedConnection);
    return;
  }
  look_ = std::thread([this, busAddress] {
    const bool here = ServiceAnswers(busAddress, connectionName_);
    // Dropped if this object has gone meanwhile: it waits for the thread.
    QMetaObject::invokeMethod(
        this, [this, here] { Looked(here); }, Qt::QueuedConnection);
  });
}

DesktopNotifications::~DesktopNotifications() {
  // The look has its own bound, and the bus's for connecting.
  if (look_.joinable()) look_.join();
  if (state_ == State::Here) {
    // Nothing holds once the program has gone. Waited for, briefly, as the
    // connection that would send it closes next.
    for (Topic& topic : topics_) {
      if (topic.waiting && topic.notify) {
        // Its id is on its way, within the call's bound.
        topic.notify->waitForFinished();
        const QDBusPendingReply<unsigned> reply = *topic.notify;
        if (reply.isValid()) topic.id = reply.value();
      }
      if (topic.id != 0) {
        QDBusMessage close = Call(QStringLiteral("CloseNotification"));
        close << topic.id;
        const QDBusMessage answer = bus_.call(close, QDBus::Block, kCloseAtEndMs);
        if (answer.type() == QDBusMessage::ErrorMessage) break;  // the service is not there
      }
    }
  }
  QDBusConnection::disconnectFromBus(connectionName_);
}

void DesktopNotifications::Looked(bool here) {
  if (state_ != State::Looking) return;
  if (!here) {
    state_ = State::Gone;
    emit Missing();
    return;
  }
  bus_ = QDBusConnection(connectionName_);
  auto* watcher =
      new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { Lose(); });
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(Closed(uint)));
  state_ = State::Here;
  emit Found();
}

void DesktopNotifications::Show(StatusTopic topic, const Notice& notice) {
  if (state_ != State::Here) return;
  const int index = StatusTopicIndex(topic);
  Topic& shown = topics_[index];
  if (shown.waiting) {
    // The id this one replaces is on its way.
    shown.next = notice;
    return;
  }
  Send(index, notice);
}

bool DesktopNotifications::Shows(StatusTopic topic) const {
  const Topic& shown = topics_[StatusTopicIndex(topic)];
  return shown.id != 0 || shown.waiting;
}

void DesktopNotifications::Send(int index, const Notice& notice) {
  Topic& shown = topics_[index];
  if (notice.text.empty()) {
    if (shown.id == 0) return;
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << shown.id;
    shown.id = 0;
    bus_.send(close);
    return;
  }
  QDBusMessage notify = Call(QStringLiteral("Notify"));
  QVariantMap hints;
  // The program's desktop entry and icon are named by its application id.
  const QString id = QGuiApplication::desktopFileName();
  if (!id.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), id);
  // A warning stays until it no longer holds; a change goes by itself, and
  // is not kept among the desktop's past notifications.
  hints.insert(QStringLiteral("urgency"),
               QVariant::fromValue(static_cast<uchar>(notice.kind == NoticeKind::Warning ? 1 : 0)));
  if (notice.passing) hints.insert(QStringLiteral("transient"), true);
  // A notice that holds never expires (0); a passing one goes when the
  // service's time for it runs out (-1), or at the latest when the notices
  // take it away.
  notify << QCoreApplication::applicationName() << shown.id << id
         << QString::fromStdString(notice.title) << QString::fromStdString(notice.text)
         << QStringList() << hints << (notice.passing ? -1 : 0);
  shown.waiting = true;
  shown.notify = bus_.asyncCall(notify, kCallMs);
  auto* answer = new QDBusPendingCallWatcher(*shown.notify, this);
  connect(answer, &QDBusPendingCallWatcher::finished, this,
          [this, index](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<unsigned> reply = *call;
            Topic& topic = topics_[index];
            topic.waiting = false;
            topic.notify.reset();
            if (reply.isError()) {
              Lose();
              return;
            }
            topic.id = reply.value();
            if (std::optional<Notice> next = std::exchange(topic.next, std::nullopt)) {
              Send(index, *next);
            }
          });
}

void DesktopNotifications::Closed(uint id) {
  // Closed by the service or the user: the next notice of its topic is a
  // new notification.
  for (Topic& topic : topics_) {
    if (topic.id == id) topic.id = 0;
  }
}

void DesktopNotifications::Lose() {
  if (state_ != State::Here) return;
  state_ = State::Gone;
  topics_ = {};
  emit Missing();
}

}  // namespace vorix
