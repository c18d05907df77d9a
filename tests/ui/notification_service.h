#pragma once

// A desktop notification service of the test's own, on a session bus of the
// test's own: a dbus-daemon with a private configuration and socket in a
// temporary folder, ended by its process id, and the service's object in
// the test process, which records every call made to it.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"

namespace vorix::testing {

class NotificationService final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Call {
    QString method;   // "Notify" or "CloseNotification"
    unsigned id = 0;  // the id Notify gave, or the one closed
    unsigned replaces = 0;
    QString summary;
    QString body;
    int expire = 0;
    QVariantMap hints;
  };
  std::vector<Call> calls;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }
  unsigned Notify(const QString& /*app*/, unsigned replaces, const QString& /*icon*/,
                  const QString& summary, const QString& body, const QStringList& /*actions*/,
                  const QVariantMap& hints, int expire) {
    // As the service is to: a notice that replaces one keeps its id.
    const unsigned id = replaces != 0 ? replaces : ++lastId_;
    calls.push_back({QStringLiteral("Notify"), id, replaces, summary, body, expire, hints});
    return id;
  }
  void CloseNotification(unsigned id) {
    calls.push_back({QStringLiteral("CloseNotification"), id, 0, {}, {}, 0, {}});
  }

 signals:
  // As the service tells that a notification was closed (by the user: 2).
  void NotificationClosed(unsigned id, unsigned reason);

 private:
  unsigned lastId_ = 0;
};

// The private bus. started() is false where dbus-daemon cannot be run.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    address_ = "unix:path=" + (folder_ / "bus").string();
    // No service files: nothing of the machine's is started on this bus.
    std::ofstream(folder_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>"
        << address_
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    if (!FoundOnPath("dbus-daemon")) return;
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + (folder_ / "bus.conf").string(),
                                 "--nofork", "--nopidfile", "--print-address"},
        folder_ / "dbus.log");
  }

  bool started() const { return daemon_ && daemon_->started(); }
  // Whether the bus has said its address, which it does once it listens.
  bool Listening() const {
    std::ifstream log(folder_ / "dbus.log");
    std::string line;
    return std::getline(log, line) && line.starts_with(address_);
  }
  QString address() const { return QString::fromStdString(address_); }

 private:
  TempFolder folder_;
  std::string address_;
  std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace vorix::testing
