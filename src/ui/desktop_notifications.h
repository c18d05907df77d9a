#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <optional>
#include <thread>

#include "session/prompter.h"

namespace vorix {

// The session bus's address as the desktop gives it to its programs
// (DBUS_SESSION_BUS_ADDRESS, or the user's bus socket in XDG_RUNTIME_DIR);
// empty when the session has none, and then nothing is started to make one.
QString SessionBusAddress();

// The status notices as the desktop's notification service shows them
// (org.freedesktop.Notifications on the session bus): one notification per
// topic, each notice replacing the last of its topic (its replaces_id), and
// closed when it no longer holds. A notification never takes the keyboard.
//
// The service is looked for once, on a thread of this object's own, so that
// the window's thread never waits on the bus: the call has a bound
// (kLookMs), and Found or Missing comes on the object's thread. Every call
// afterwards is sent without waiting for its answer. A service that leaves
// the bus, or a call it fails, makes it Gone: the notices go elsewhere.
class DesktopNotifications final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLookMs = 2000;
  // How long a call may stay unanswered before it counts as failed.
  static constexpr int kCallMs = 2000;
  // How long the notifications still standing when this object goes may
  // take to be closed, each.
  static constexpr int kCloseAtEndMs = 250;

  enum class State { Looking, Here, Gone };

  explicit DesktopNotifications(const QString& busAddress);
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;
  ~DesktopNotifications() override;

  State state() const { return state_; }
  // The notice of the topic as a notification, in place of the topic's
  // last; an empty text closes the topic's notification.
  void Show(StatusTopic topic, const Notice& notice);
  // Whether a notification of the topic stands on the desktop, or is on its
  // way there.
  bool Shows(StatusTopic topic) const;

 signals:
  void Found();
  // Not found at the look, or gone since.
  void Missing();

 private:
  // Each topic's notification: the service's id for it (0: none shows), and
  // while a Notify waits for that id, the notice to show once it has come.
  struct Topic {
    unsigned id = 0;
    bool waiting = false;
    std::optional<QDBusPendingCall> notify;  // while waiting
    std::optional<Notice> next;
  };

  void Looked(bool here);
  void Send(int index, const Notice& notice);
  Q_SLOT void Closed(uint id);
  void Lose();

  const QString connectionName_;
  QDBusConnection bus_;
  State state_ = State::Looking;
  std::array<Topic, kStatusTopicCount> topics_{};
  std::thread look_;
};

}  // namespace vorix
