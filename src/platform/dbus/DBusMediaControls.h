#pragma once

#include "platform/MediaControls.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

namespace quavelin {

// The media controls of the desktop through MPRIS 2: the player is
// org.mpris.MediaPlayer2.quavelin on the session bus, object /org/mpris/MediaPlayer2, with the
// root and the Player interfaces. Properties are read from the last published state; a
// publish announces exactly the properties whose values differ (PropertiesChanged). Without a
// bus, or when the name cannot be had, nothing is registered and the player runs as before.
// Main thread only.
class DBusMediaControls : public QObject, public MediaControls
{
    Q_OBJECT
public:
    static constexpr const char *kService = "org.mpris.MediaPlayer2.quavelin";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    explicit DBusMediaControls(QDBusConnection bus = QDBusConnection::sessionBus());
    ~DBusMediaControls() override;

    // Whether the desktop can see the player: the object and the service name are registered.
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    // The name taken: kService, or kService + ".instance<pid>" when another process has it.
    [[nodiscard]] QString serviceName() const { return m_serviceName; }

    void publish(const MediaState &state) override;
    void setPosition(int32_t ms) override { m_position = ms; }
    void seeked(int32_t ms) override;

    [[nodiscard]] const MediaState &state() const { return m_state; }
    [[nodiscard]] int32_t position() const { return m_position; }

    // The Player interface's values of a state, by property name.
    [[nodiscard]] static QVariantMap playerProperties(const MediaState &state);
    // The track's object path: /org/mpris/MediaPlayer2/quavelin/track/<n>, or the "no track" path.
    [[nodiscard]] static QDBusObjectPath trackPath(int track);
    [[nodiscard]] static int trackOf(const QDBusObjectPath &path);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QString m_serviceName;
    MediaState m_state;
    int32_t m_position = 0;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(DBusMediaControls &controls);

    [[nodiscard]] bool canQuit() const { return true; }
    [[nodiscard]] bool canRaise() const { return true; }
    [[nodiscard]] bool hasTrackList() const { return false; }
    [[nodiscard]] QString identity() const { return QStringLiteral("Quavelin"); }
    [[nodiscard]] QString desktopEntry() const { return QStringLiteral("quavelin"); }
    [[nodiscard]] QStringList supportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    DBusMediaControls &m_controls;
};

// org.mpris.MediaPlayer2.Player
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(DBusMediaControls &controls);

    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] double rate() const { return 1.0; }
    void setRate(double) { } // the disc plays at its own speed
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] double volume() const { return m_controls.state().volume; }
    void setVolume(double volume);
    [[nodiscard]] qlonglong position() const; // µs into the track
    [[nodiscard]] bool canGoNext() const { return m_controls.state().canGoNext; }
    [[nodiscard]] bool canGoPrevious() const { return m_controls.state().canGoPrevious; }
    [[nodiscard]] bool canPlay() const { return m_controls.state().canPlay; }
    [[nodiscard]] bool canPause() const { return m_controls.state().canPause; }
    [[nodiscard]] bool canSeek() const { return m_controls.state().canSeek; }
    [[nodiscard]] bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    DBusMediaControls &m_controls;
};

} // namespace quavelin
