#include "platform/dbus/DBusMediaControls.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

const QString kService = QString::fromLatin1(DBusMediaControls::kService);
const QString kPath = QString::fromLatin1(DBusMediaControls::kObjectPath);
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// Keeps the PropertiesChanged signals a client hears.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;
public Q_SLOTS:
    void propertiesChanged(const QString &, const QVariantMap &changed, const QStringList &)
    {
        changes.append(changed);
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

// A message bus of the test's own, the adapter on one connection and a client on another.
class MediaControlsOnTheBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:path=") + m_dir.filePath("bus")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return m_daemon.canReadLine(); }));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        controls = std::make_unique<DBusMediaControls>(connect(QStringLiteral("player")));
        client = std::make_unique<QDBusConnection>(connect(QStringLiteral("client")));
        ASSERT_TRUE(client->connect(kService, kPath, kProperties,
                                    QStringLiteral("PropertiesChanged"), &log,
                                    SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client->connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &log,
                                    SLOT(seeked(qlonglong))));
    }
    void TearDown() override
    {
        controls.reset();
        client.reset();
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QDBusConnection connect(const QString &name)
    {
        m_connections.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    // A call from the client, answered by the adapter on this same thread.
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client->asyncCall(message);
        EXPECT_TRUE(spinUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Serves the queued commands and signals for a moment.
    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    static MediaState playing(int track)
    {
        MediaState state;
        state.status = MediaState::Status::Playing;
        state.track = track;
        state.trackLength = 6000;
        state.title = QStringLiteral("Track %1").arg(track);
        state.artist = QStringLiteral("The Band");
        state.album = QStringLiteral("Live");
        state.volume = 0.5;
        state.canGoNext = state.canGoPrevious = state.canPlay = state.canPause = state.canSeek =
            true;
        return state;
    }

    std::unique_ptr<DBusMediaControls> controls;
    std::unique_ptr<QDBusConnection> client;
    SignalLog log;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

TEST_F(MediaControlsOnTheBus, ThePlayerIsOnTheBusUnderItsName)
{
    ASSERT_TRUE(controls->isRegistered());
    EXPECT_EQ(controls->serviceName(), kService);
    EXPECT_EQ(property(kRoot, QStringLiteral("Identity")).toString(), "Quavelin");
    EXPECT_EQ(property(kRoot, QStringLiteral("DesktopEntry")).toString(), "quavelin");
    EXPECT_TRUE(property(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(property(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_EQ(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), "Stopped");
    EXPECT_TRUE(property(kPlayer, QStringLiteral("CanControl")).toBool());
    EXPECT_FALSE(property(kPlayer, QStringLiteral("CanPlay")).toBool());

    // A second player on the same bus takes a name of its own.
    DBusMediaControls second(connect(QStringLiteral("second")));
    EXPECT_TRUE(second.isRegistered());
    EXPECT_TRUE(second.serviceName().startsWith(kService + ".instance"));
}

TEST_F(MediaControlsOnTheBus, MetadataAndPositionFollowThePublishedState)
{
    controls->publish(playing(2));
    controls->setPosition(1500);
    const QVariantMap metadata =
        qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")));
    EXPECT_EQ(qdbus_cast<QDBusObjectPath>(metadata.value("mpris:trackid")).path(),
              "/org/mpris/MediaPlayer2/quavelin/track/2");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 6000000);
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Track 2");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList {"The Band"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Live");
    EXPECT_EQ(metadata.value("xesam:trackNumber").toInt(), 2);
    EXPECT_EQ(property(kPlayer, QStringLiteral("Position")).toLongLong(), 1500000);
    EXPECT_DOUBLE_EQ(property(kPlayer, QStringLiteral("Volume")).toDouble(), 0.5);
    EXPECT_EQ(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(), "Playing");
}

TEST_F(MediaControlsOnTheBus, APublishAnnouncesExactlyWhatChanged)
{
    controls->publish(playing(1));
    ASSERT_TRUE(spinUntil([&] { return log.changes.size() == 1; }));
    EXPECT_EQ(log.changes[0].value("PlaybackStatus").toString(), "Playing");

    MediaState paused = playing(1);
    paused.status = MediaState::Status::Paused;
    controls->publish(paused);
    ASSERT_TRUE(spinUntil([&] { return log.changes.size() == 2; }));
    EXPECT_EQ(log.changes[1].keys(), QStringList {"PlaybackStatus"});

    // The place moving on is no change; a state published again announces nothing.
    controls->setPosition(3000);
    controls->publish(paused);
    settle();
    EXPECT_EQ(log.changes.size(), 2);

    controls->publish(playing(2));
    ASSERT_TRUE(spinUntil([&] { return log.changes.size() == 3; }));
    EXPECT_EQ(log.changes[2].keys(), (QStringList {"Metadata", "PlaybackStatus"}));
    const QVariantMap metadata = qdbus_cast<QVariantMap>(log.changes[2].value("Metadata"));
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Track 2");

    controls->seeked(2500);
    ASSERT_TRUE(spinUntil([&] { return log.seeks.size() == 1; }));
    EXPECT_EQ(log.seeks[0], 2500000);
}

TEST_F(MediaControlsOnTheBus, MethodsReachThePlayersCommands)
{
    QStringList heard;
    for (auto [command, name] : {std::pair {&controls->OnPlay, "Play"},
                                 {&controls->OnPause, "Pause"},
                                 {&controls->OnPlayPause, "PlayPause"},
                                 {&controls->OnStop, "Stop"},
                                 {&controls->OnNext, "Next"},
                                 {&controls->OnPrevious, "Previous"},
                                 {&controls->OnRaise, "Raise"},
                                 {&controls->OnQuit, "Quit"}})
        *command = [&heard, name = QString::fromLatin1(name)] { heard.append(name); };
    controls->OnSeek = [&](int64_t offset) { heard.append(QStringLiteral("Seek %1").arg(offset)); };
    controls->OnSetPosition = [&](int track, int32_t ms) {
        heard.append(QStringLiteral("SetPosition %1 %2").arg(track).arg(ms));
    };
    controls->OnSetVolume = [&](double volume) {
        heard.append(QStringLiteral("Volume %1").arg(volume));
    };

    for (const char *method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
        call(kPlayer, QString::fromLatin1(method));
    call(kRoot, QStringLiteral("Raise"));
    call(kRoot, QStringLiteral("Quit"));
    call(kPlayer, QStringLiteral("Seek"), {qlonglong(-2500000)});
    const auto track = [](const char *path) { return QVariant::fromValue(QDBusObjectPath(path)); };
    call(kPlayer, QStringLiteral("SetPosition"),
         {track("/org/mpris/MediaPlayer2/quavelin/track/3"), qlonglong(4000000)});
    // A track id that is none of ours is dropped.
    call(kPlayer, QStringLiteral("SetPosition"),
         {track("/org/mpris/MediaPlayer2/TrackList/NoTrack"), qlonglong(0)});
    call(kProperties, QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.25))});
    settle();
    EXPECT_EQ(heard,
              (QStringList {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous", "Raise",
                            "Quit", "Seek -2500", "SetPosition 3 4000", "Volume 0.25"}));
}

TEST_F(MediaControlsOnTheBus, ACommandWithoutAPlayerIsAnsweredAndDoesNothing)
{
    const QDBusMessage reply = call(kPlayer, QStringLiteral("PlayPause"));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    settle();
}

TEST(MediaControlsWithoutABus, NothingIsRegisteredAndPublishingIsHarmless)
{
    DBusMediaControls controls(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    EXPECT_FALSE(controls.isRegistered());
    MediaState state;
    state.track = 1;
    controls.publish(state);
    controls.seeked(10);
    EXPECT_EQ(controls.state().track, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
} // namespace quavelin

#include "media_controls_test.moc"
