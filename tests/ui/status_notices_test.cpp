// The status notices of the sound output and MIDI input as the program shows
// them: as the desktop's notifications where it has a service, and in a strip
// of the main window's where it has none; never taking the keyboard from
// the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi_sending.h"
#include "notification_service.h"
#include "session/session.h"
#include "ui/main_window.h"
#include "ui/message_box_prompter.h"
#include "ui/midi_note_relay.h"
#include "ui/status_notices.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAre;

class StatusNoticesTest : public WindowRig<MessageBoxPrompter> {
 protected:
  StatusNoticesTest() {
    prompter.ShowStatusBy(*window);
    ShowAndActivate();
    output.ClearCalls();
  }

  void TellSound(const std::string& title, const std::string& text, bool passing = false) {
    session.TellStatus(StatusTopic::SoundOutput,
                       passing ? NoticeKind::Information : NoticeKind::Warning, title, text,
                       passing);
    QApplication::processEvents();
  }
  void TellMidi(const std::string& title, const std::string& text, bool passing = false) {
    session.TellStatus(StatusTopic::MidiInput,
                       passing ? NoticeKind::Information : NoticeKind::Warning, title, text,
                       passing);
    QApplication::processEvents();
  }

  StatusNotices& Notices() { return prompter.Statuses(); }
  QWidget& Strip() { return Notices().Strip(); }
  QString SoundLine() {
    const QLabel* line = Notices().Line(StatusTopic::SoundOutput);
    return line == nullptr ? QString() : line->text();
  }
  // Every note-on a MIDI keyboard sends, as its thread delivers it.
  void SendMidiNote(int note) {
    SendFromMidiThread(relay, {NoteOn(note)});
    // The relay's wake-up is a socket notifier: processed, not posted.
    QApplication::processEvents();
  }
  // Letter keys and MIDI notes still play, and the main window keeps the
  // keyboard.
  void ExpectNotesPlay() {
    const int made = NotesMade();
    QTest::keyClick(window->windowHandle(), Qt::Key_A);
    EXPECT_EQ(NotesMade(), made + 1) << "a letter key made no note while the notice showed";
    SendMidiNote(40);
    EXPECT_EQ(NotesMade(), made + 2) << "a MIDI note was dropped while the notice showed";
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  MidiNoteRelay relay{*window, session};
};

TEST_F(StatusNoticesTest, ANoticeLeavesTheMainWindowActiveAndLetterKeysAndMidiNotesPlay) {
  TellSound("Sound output lost", "The sound output was lost: gone.");

  ASSERT_TRUE(Strip().isVisible());
  EXPECT_FALSE(Notices().OnDesktop());
  EXPECT_EQ(QApplication::activeWindow(), window.get());
  EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
  // The sentence alone, without its title before it.
  EXPECT_EQ(SoundLine(), "The sound output was lost: gone.");
  // Told on the error stream as it came, not once the notice goes.
  EXPECT_EQ(errors.str(), "vorix: The sound output was lost: gone.\n");

  ExpectNotesPlay();
  EXPECT_TRUE(Strip().isVisible());
}

TEST_F(StatusNoticesTest, BackReplacesLostAndGoesByItself) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  TellSound("Sound output back", "The sound output is back, and notes are heard again.", true);

  EXPECT_EQ(SoundLine(), "The sound output is back, and notes are heard again.");
  EXPECT_EQ(Strip().findChildren<QLabel*>().size(), 2);  // one line a topic, nothing stacked
  EXPECT_EQ(Strip().windowTitle(), "Sound output back");
  EXPECT_EQ(Notices().Line(StatusTopic::MidiInput), nullptr);
  // It shows until its time runs out, and then goes by itself.
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  EXPECT_TRUE(Strip().isVisible());

  Notices().EndPassingTime(StatusTopic::SoundOutput);
  EXPECT_FALSE(Strip().isVisible());
  EXPECT_EQ(Notices().Line(StatusTopic::SoundOutput), nullptr);
}

TEST_F(StatusNoticesTest, AnEmptyTextTakesOnlyItsTopicsNoticeAway) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  TellMidi("MIDI input lost", "The MIDI input was lost.");
  ASSERT_NE(Notices().Line(StatusTopic::MidiInput), nullptr);

  TellSound({}, {});
  EXPECT_EQ(Notices().Line(StatusTopic::SoundOutput), nullptr);
  EXPECT_TRUE(Strip().isVisible());
  TellMidi({}, {});
  EXPECT_FALSE(Strip().isVisible());
  // Taking a notice away writes nothing.
  EXPECT_EQ(errors.str(),
            "vorix: The sound output was lost: gone.\nvorix: The MIDI input was lost.\n");
}

TEST_F(StatusNoticesTest, ThePassingNoticeThatWasReplacedDoesNotTakeItsSuccessorAway) {
  TellSound("Sound output back", "The sound output is back, and notes are heard again.", true);
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  TellSound("Sound output lost", "The sound output was lost: gone.");
  // The loss holds: the time of the notice it replaced no longer runs.
  EXPECT_FALSE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  // A passing notice of the other topic goes when its own time runs out, and
  // takes nothing of this topic with it.
  TellMidi("MIDI input back", "The MIDI input is back.", true);
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::MidiInput));
  Notices().EndPassingTime(StatusTopic::MidiInput);
  EXPECT_EQ(Notices().Line(StatusTopic::MidiInput), nullptr);
  EXPECT_EQ(SoundLine(), "The sound output was lost: gone.");
}

// The strip is the main window's tool window: the window manager keeps it
// with that window only, it never takes the focus, and it stays above no
// other program's window.
TEST_F(StatusNoticesTest, TheStripBelongsToTheMainWindow) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  EXPECT_EQ(Strip().parentWidget(), window.get());
  EXPECT_TRUE(Strip().isWindow());
  EXPECT_EQ(Strip().windowType(), Qt::Tool);
  EXPECT_TRUE(Strip().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_FALSE(Strip().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Strip().testAttribute(Qt::WA_ShowWithoutActivating));
  ASSERT_NE(Strip().windowHandle(), nullptr);
  EXPECT_EQ(Strip().windowHandle()->transientParent(), window->windowHandle());
}

TEST_F(StatusNoticesTest, TheStripIsMinimisedWithTheMainWindowAndComesBackWithIt) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  ASSERT_TRUE(Strip().isVisible());

  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMinimized(); }));
  EXPECT_FALSE(Strip().isVisible()) << "the strip stayed on screen alone";
  // A notice that comes meanwhile waits with the window.
  TellMidi("MIDI input lost", "The MIDI input was lost.");
  EXPECT_FALSE(Strip().isVisible());

  window->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isMinimized(); }));
  EXPECT_TRUE(Strip().isVisible());
  EXPECT_EQ(SoundLine(), "The sound output was lost: gone.");
  EXPECT_NE(Notices().Line(StatusTopic::MidiInput), nullptr);
}

// The strip goes with the main window; what is told after that is only
// written.
TEST_F(StatusNoticesTest, NoticesAfterTheMainWindowHasGoneAreOnlyWritten) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  window.reset();
  TellSound("Sound output back", "The sound output is back, and notes are heard again.", true);
  EXPECT_EQ(Notices().Line(StatusTopic::SoundOutput), nullptr);
  Notices().EndPassingTime(StatusTopic::SoundOutput);
  EXPECT_THAT(errors.str(), ::testing::EndsWith("vorix: The sound output is back, and notes are "
                                                "heard again.\n"));
}

// Wherever the main window is, the strip goes beside it, covering neither it
// nor any other window of the program, and follows it when it moves.
TEST_F(StatusNoticesTest, TheStripGoesBesideTheMainWindowAndFollowsIt) {
  TellSound("Sound output lost", "The sound output was lost: gone.");
  const QRect screen = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  ASSERT_LT(frame.height(), screen.height() / 2) << "no room below or above on this screen";
  const struct {
    const char* name;
    QPoint topLeft;  // the frame's
    bool below;
  } cases[] = {
      {"at the top", screen.topLeft(), true},
      {"at the screen's bottom", QPoint(screen.left(), screen.bottom() + 1 - frame.height()),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->move(c.topLeft);
    QApplication::processEvents();
    const QRect moved = window->frameGeometry();
    const QRect strip = Strip().frameGeometry();
    EXPECT_FALSE(strip.intersects(moved)) << "the strip covers the main window";
    EXPECT_TRUE(screen.contains(strip));
    EXPECT_EQ(strip.left(), moved.left());
    EXPECT_EQ(strip.width(), moved.width());
    if (c.below) {
      EXPECT_EQ(strip.top(), moved.bottom() + 1);
    } else {
      EXPECT_EQ(strip.bottom(), moved.top() - 1);
    }
  }
}

// A window of the program that comes where the strip is sends the strip
// elsewhere beside the main window: it never lies over another window.
TEST_F(StatusNoticesTest, TheStripMakesWayForAnotherWindowOfTheProgram) {
  const QRect screen = window->screen()->availableGeometry();
  window->move(screen.left(), screen.top() + screen.height() / 3);
  TellSound("Sound output lost", "The sound output was lost: gone.");
  const QRect below = Strip().frameGeometry();
  ASSERT_EQ(below.top(), window->frameGeometry().bottom() + 1);

  // A tool tip comes and goes under the pointer: the strip stays put.
  QWidget tip(nullptr, Qt::ToolTip);
  tip.setGeometry(below.left(), below.top() + 2, 200, 20);
  tip.show();
  QApplication::processEvents();
  EXPECT_EQ(Strip().frameGeometry(), below) << "a tool tip moved the strip";
  tip.hide();

  QWidget panel;
  panel.setGeometry(below.left(), below.top() + 2, 200, 100);
  panel.show();
  QApplication::processEvents();
  EXPECT_FALSE(Strip().frameGeometry().intersects(panel.frameGeometry()))
      << "the strip lies over another window";
  EXPECT_FALSE(Strip().frameGeometry().intersects(window->frameGeometry()));
  EXPECT_EQ(Strip().frameGeometry().bottom(), window->frameGeometry().top() - 1);
}

// Below the window where the screen has the room, then above it, then right
// and left of it, clear of the program's other windows; where no side has
// room, below, where the screen cuts it but it covers no window.
TEST(StripPlacementTest, TheStripGoesWhereItCoversNoWindow) {
  const QRect screen(0, 0, 1280, 1000);
  const auto height = [](int width) { return width >= 400 ? 40 : 80; };
  const struct {
    const char* name;
    QRect frame;
    std::vector<QRect> others;
    QRect place;
  } cases[] = {
      {"below, with room", QRect(100, 100, 600, 400), {}, QRect(100, 500, 600, 40)},
      {"below, just the room", QRect(100, 560, 600, 400), {}, QRect(100, 960, 600, 40)},
      {"a pixel short below: above", QRect(100, 561, 600, 400), {}, QRect(100, 521, 600, 40)},
      {"at the screen's bottom: above", QRect(100, 600, 600, 400), {}, QRect(100, 560, 600, 40)},
      {"a panel below: above",
       QRect(100, 100, 600, 400),
       {QRect(100, 520, 300, 300)},
       QRect(100, 60, 600, 40)},
      {"no room below or above: right, as wide as the room",
       QRect(100, 0, 900, 1000),
       {},
       QRect(1000, 0, 280, 80)},
      {"too narrow on the right: left", QRect(300, 0, 830, 1000), {}, QRect(0, 0, 300, 80)},
      {"a panel on the right: left",
       QRect(300, 0, 900, 1000),
       {QRect(1200, 0, 80, 80)},
       QRect(0, 0, 300, 80)},
      {"past the screen's right edge: moved in",
       QRect(900, 100, 600, 400),
       {},
       QRect(680, 500, 600, 40)},
      {"no room beside it: a free corner of the screen",
       QRect(400, 300, 500, 690),
       {QRect(500, 200, 100, 100), QRect(900, 300, 380, 700), QRect(0, 300, 400, 700)},
       QRect(0, 0, 500, 40)},
      {"no room anywhere: below, cut by the screen",
       QRect(0, 0, 1280, 1000),
       {},
       QRect(0, 1000, 1280, 40)},
      {"no room anywhere: below the windows under it too",
       QRect(0, 0, 1280, 900),
       {QRect(0, 900, 600, 100)},
       QRect(0, 1000, 1280, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect place = Placement(c.frame, screen, c.others, 200, height);
    EXPECT_EQ(place, c.place);
    EXPECT_FALSE(place.intersects(c.frame));
    for (const QRect& other : c.others) EXPECT_FALSE(place.intersects(other));
  }
}

// The session bus is the one the desktop names, or the user's bus socket;
// without either there is none, and none is started.
TEST(SessionBusAddressTest, TheDesktopsBusOrTheUsersSocketOrNone) {
  TempFolder runtime;
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
  const std::string socket = (runtime / "bus").string();

  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere/bus");
  qputenv("XDG_RUNTIME_DIR", runtime.path().c_str());
  EXPECT_EQ(SessionBusAddress(), "unix:path=/somewhere/bus");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(SessionBusAddress(), QString()) << "a bus socket that is not there";
  std::ofstream(runtime / "bus").put('\n');
  EXPECT_EQ(SessionBusAddress(), QString::fromStdString("unix:path=" + socket));
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SessionBusAddress(), QString());

  const auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  };
  restore("DBUS_SESSION_BUS_ADDRESS", address);
  restore("XDG_RUNTIME_DIR", folder);
}

// With a notification service of its own on a private session bus: each
// notice is a desktop notification in place of its topic's last, closed when
// it no longer holds; the main window keeps the keyboard throughout.
class DesktopNoticesTest : public StatusNoticesTest {
 protected:
  void SetUp() override {
    if (!bus.started()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(QTest::qWaitFor([this] { return bus.Listening(); }, 20000))
        << "the private bus did not come up";
    service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("test-notifications"));
    ASSERT_TRUE(service.isConnected()) << service.lastError().message().toStdString();
  }
  void TearDown() override {
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("test-notifications"));
  }

  void Serve() {
    ASSERT_TRUE(service.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &served,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  void UseTheBus() {
    prompter.ShowStatusOnDesktop(bus.address());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Notices().OnDesktop(); }, 20000))
        << "the service was not found";
  }
  // Waits until the service has had that many calls.
  void WaitForCalls(std::size_t count) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return served.calls.size() >= count; }, 20000))
        << served.calls.size() << " calls of " << count;
  }

  PrivateSessionBus bus;
  QDBusConnection service{QStringLiteral("test-notifications")};
  NotificationService served;
};

TEST_F(DesktopNoticesTest, ANoticeReplacesItsTopicsLastAndIsClosedWhenItNoLongerHolds) {
  ASSERT_NO_FATAL_FAILURE(Serve());
  ASSERT_NO_FATAL_FAILURE(UseTheBus());

  TellSound("Sound output lost", "The sound output was lost: gone.");
  // Told at once after it: its predecessor's id is on its way.
  TellSound("Sound output back", "The sound output is back, and notes are heard again.", true);
  TellMidi("MIDI input lost", "The MIDI input was lost.");
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(3));
  EXPECT_FALSE(Strip().isVisible()) << "the strip showed beside the desktop's notifications";
  ExpectNotesPlay();

  const std::vector<NotificationService::Call>& calls = served.calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].method, "Notify");
  EXPECT_EQ(calls[0].replaces, 0u);
  EXPECT_EQ(calls[0].summary, "Sound output lost");
  EXPECT_EQ(calls[0].body, "The sound output was lost: gone.");
  EXPECT_EQ(calls[0].expire, 0) << "a notice that holds expired";
  // The MIDI input's is a notification of its own.
  // Copies: the calls to come move the recorded ones.
  const NotificationService::Call midi =
      calls[1].summary == "MIDI input lost" ? calls[1] : calls[2];
  const NotificationService::Call back =
      calls[1].summary == "MIDI input lost" ? calls[2] : calls[1];
  EXPECT_EQ(midi.replaces, 0u);
  EXPECT_NE(midi.id, calls[0].id);
  EXPECT_EQ(back.summary, "Sound output back");
  EXPECT_EQ(back.replaces, calls[0].id) << "the return did not replace the loss";
  EXPECT_TRUE(back.hints.value(QStringLiteral("transient")).toBool());

  // Its time run out, the return no longer holds.
  Notices().EndPassingTime(StatusTopic::SoundOutput);
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(4));
  EXPECT_EQ(calls[3].method, "CloseNotification");
  EXPECT_EQ(calls[3].id, calls[0].id);
  // And the MIDI input's loss is taken away.
  TellMidi({}, {});
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(5));
  EXPECT_EQ(calls[4].method, "CloseNotification");
  EXPECT_EQ(calls[4].id, midi.id);
  EXPECT_FALSE(Strip().isVisible());
  EXPECT_EQ(QApplication::activeWindow(), window.get());
}

// A notification the user closed is gone: the next notice of its topic is a
// new one, not a replacement of what is no longer there.
TEST_F(DesktopNoticesTest, ANotificationTheUserClosedIsNotReplacedButShownAnew) {
  ASSERT_NO_FATAL_FAILURE(Serve());
  ASSERT_NO_FATAL_FAILURE(UseTheBus());
  TellSound("Sound output lost", "The sound output was lost: gone.");
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(1));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Notices().OnDesktop(StatusTopic::SoundOutput); }));

  emit served.NotificationClosed(served.calls[0].id, 2);
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return !Notices().OnDesktop(StatusTopic::SoundOutput); }, 20000));
  TellSound("Sound output lost", "The sound output was lost: the server stopped.");
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(2));
  EXPECT_EQ(served.calls[1].method, "Notify");
  EXPECT_EQ(served.calls[1].replaces, 0u);
}

// When the program ends, its notifications no longer hold.
TEST_F(DesktopNoticesTest, TheNotificationsStandingAreClosedWhenTheProgramEnds) {
  ASSERT_NO_FATAL_FAILURE(Serve());
  auto notices = std::make_unique<StatusNotices>();
  notices->UseDesktop(bus.address());
  ASSERT_TRUE(QTest::qWaitFor([&] { return notices->OnDesktop(); }, 20000));
  notices->Show(StatusTopic::SoundOutput,
                {NoticeKind::Warning, "Sound output lost", "The sound output was lost: gone."});
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(1));

  // The service answers on this thread: the close is waited for with its
  // bound, and the service hears it once it runs.
  notices.reset();
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(2));
  EXPECT_EQ(served.calls[1].method, "CloseNotification");
  EXPECT_EQ(served.calls[1].id, served.calls[0].id);
}

TEST_F(DesktopNoticesTest, WhenTheServiceLeavesTheNoticesStandingComeBackInTheStrip) {
  ASSERT_NO_FATAL_FAILURE(Serve());
  ASSERT_NO_FATAL_FAILURE(UseTheBus());
  TellSound("Sound output lost", "The sound output was lost: gone.");
  ASSERT_NO_FATAL_FAILURE(WaitForCalls(1));

  ASSERT_TRUE(service.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !Notices().OnDesktop(); }, 20000));
  EXPECT_TRUE(Strip().isVisible());
  EXPECT_EQ(SoundLine(), "The sound output was lost: gone.");
  EXPECT_EQ(QApplication::activeWindow(), window.get());
}

// A bus without the service, and a session without a bus: the strip, and
// the service is not looked for again.
TEST_F(DesktopNoticesTest, WithoutAServiceTheNoticesShowInTheStrip) {
  for (const QString& address : {bus.address(), QString()}) {
    SCOPED_TRACE(address.toStdString());
    TellSound("Sound output lost", "The sound output was lost: gone.");
    prompter.ShowStatusOnDesktop(address);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Notices().DesktopLooked(); }, 20000));
    EXPECT_FALSE(Notices().OnDesktop());
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_EQ(SoundLine(), "The sound output was lost: gone.");
    TellSound({}, {});
  }
  EXPECT_THAT(served.calls, ::testing::IsEmpty());
}

}  // namespace
}  // namespace vorix::testing
