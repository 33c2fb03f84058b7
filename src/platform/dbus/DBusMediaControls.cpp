#include "platform/dbus/DBusMediaControls.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <unistd.h>

namespace quavelin {

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackPrefix = QStringLiteral("/org/mpris/MediaPlayer2/quavelin/track/");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

qlonglong micros(int64_t ms)
{
    return qlonglong(ms) * 1000;
}

// A command from the bus runs once the bus call has been answered, as every other event does
// from the event loop, never inside the adaptor's call.
void later(QObject *context, const std::function<void()> &command)
{
    if (command)
        QMetaObject::invokeMethod(
            context, [command] { command(); }, Qt::QueuedConnection);
}

} // namespace

DBusMediaControls::DBusMediaControls(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    new MprisRootAdaptor(*this);
    new MprisPlayerAdaptor(*this);
    if (!m_bus.registerObject(QLatin1String(kObjectPath), this))
        return;
    // A second process (one that could not reach the running player) takes a name of its own,
    // as the MPRIS rules allow.
    for (const QString &name :
         {QString::fromLatin1(kService),
          QLatin1String(kService) + QStringLiteral(".instance") + QString::number(::getpid())}) {
        if (m_bus.registerService(name)) {
            m_serviceName = name;
            m_registered = true;
            return;
        }
    }
    m_bus.unregisterObject(QLatin1String(kObjectPath));
}

DBusMediaControls::~DBusMediaControls()
{
    if (!m_registered)
        return;
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(QLatin1String(kObjectPath));
}

QDBusObjectPath DBusMediaControls::trackPath(int track)
{
    return QDBusObjectPath(track > 0 ? kTrackPrefix + QString::number(track) : kNoTrack);
}

int DBusMediaControls::trackOf(const QDBusObjectPath &path)
{
    const QString text = path.path();
    return text.startsWith(kTrackPrefix) ? text.mid(kTrackPrefix.size()).toInt() : 0;
}

QVariantMap DBusMediaControls::playerProperties(const MediaState &state)
{
    static const QString statusNames[] = {QStringLiteral("Stopped"), QStringLiteral("Playing"),
                                          QStringLiteral("Paused")};
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(state.track)));
    if (state.track > 0) {
        metadata.insert(QStringLiteral("mpris:length"), micros(state.trackLength));
        metadata.insert(QStringLiteral("xesam:title"), state.title);
        metadata.insert(QStringLiteral("xesam:trackNumber"), state.track);
        if (!state.artist.isEmpty())
            metadata.insert(QStringLiteral("xesam:artist"), QStringList {state.artist});
        if (!state.album.isEmpty())
            metadata.insert(QStringLiteral("xesam:album"), state.album);
    }
    return {
        {QStringLiteral("PlaybackStatus"), statusNames[int(state.status)]},
        {QStringLiteral("Metadata"), metadata},
        {QStringLiteral("Volume"), state.volume},
        {QStringLiteral("CanGoNext"), state.canGoNext},
        {QStringLiteral("CanGoPrevious"), state.canGoPrevious},
        {QStringLiteral("CanPlay"), state.canPlay},
        {QStringLiteral("CanPause"), state.canPause},
        {QStringLiteral("CanSeek"), state.canSeek},
    };
}

void DBusMediaControls::publish(const MediaState &state)
{
    const QVariantMap before = playerProperties(m_state);
    m_state = state;
    if (!m_registered)
        return;
    const QVariantMap after = playerProperties(m_state);
    QVariantMap changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    m_bus.send(signal);
}

void DBusMediaControls::seeked(int32_t ms)
{
    m_position = ms;
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath), kPlayerInterface,
                                                     QStringLiteral("Seeked"));
    signal << micros(ms);
    m_bus.send(signal);
}

// --- the root interface --------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(DBusMediaControls &controls)
    : QDBusAbstractAdaptor(&controls)
    , m_controls(controls)
{ }

void MprisRootAdaptor::Raise()
{
    later(&m_controls, m_controls.OnRaise);
}

void MprisRootAdaptor::Quit()
{
    later(&m_controls, m_controls.OnQuit);
}

// --- the Player interface ------------------------------------------------------------------

MprisPlayerAdaptor::MprisPlayerAdaptor(DBusMediaControls &controls)
    : QDBusAbstractAdaptor(&controls)
    , m_controls(controls)
{ }

QString MprisPlayerAdaptor::playbackStatus() const
{
    return DBusMediaControls::playerProperties(m_controls.state())
        .value(QStringLiteral("PlaybackStatus"))
        .toString();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return DBusMediaControls::playerProperties(m_controls.state())
        .value(QStringLiteral("Metadata"))
        .toMap();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return qlonglong(m_controls.position()) * 1000;
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    if (const auto &command = m_controls.OnSetVolume)
        later(&m_controls, [command, volume] { command(volume); });
}

void MprisPlayerAdaptor::Next()
{
    later(&m_controls, m_controls.OnNext);
}

void MprisPlayerAdaptor::Previous()
{
    later(&m_controls, m_controls.OnPrevious);
}

void MprisPlayerAdaptor::Pause()
{
    later(&m_controls, m_controls.OnPause);
}

void MprisPlayerAdaptor::PlayPause()
{
    later(&m_controls, m_controls.OnPlayPause);
}

void MprisPlayerAdaptor::Stop()
{
    later(&m_controls, m_controls.OnStop);
}

void MprisPlayerAdaptor::Play()
{
    later(&m_controls, m_controls.OnPlay);
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    if (const auto &command = m_controls.OnSeek)
        later(&m_controls, [command, Offset] { command(Offset / 1000); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    const int track = DBusMediaControls::trackOf(TrackId);
    if (const auto &command = m_controls.OnSetPosition; command && track > 0)
        later(&m_controls,
              [command, track, Position] { command(track, int32_t(Position / 1000)); });
}

void MprisPlayerAdaptor::OpenUri(const QString &)
{
    // The player opens drives and images from its command line, not from the bus.
}

} // namespace quavelin
