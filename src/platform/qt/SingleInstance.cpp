#include "platform/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <unistd.h>

namespace quavelin {

namespace {

// A request on the wire: these four bytes, the length of the rest as a 32-bit big-endian
// number, then the working folder and each argument in UTF-8, each ended by a zero byte.
const QByteArray kMagic = QByteArrayLiteral("QVL1");
constexpr int kHeaderBytes = 8;
constexpr char kReceived = '1';
// A request is a few paths; anything near this size is not one.
constexpr quint32 kMaxRequestBytes = 64 * 1024;

QByteArray encode(const SingleInstance::Request &request)
{
    QByteArray body;
    for (const QString &item : QStringList {request.workingDir} + request.arguments)
        body += item.toUtf8() + '\0';
    QByteArray bytes = kMagic;
    bytes.resize(kHeaderBytes);
    qToBigEndian<quint32>(quint32(body.size()), bytes.data() + kMagic.size());
    return bytes + body;
}

// What a client has sent so far: a whole request, more to wait for, or something else.
enum class Received { Request, Partial, Garbage };

Received decode(const QByteArray &bytes, SingleInstance::Request &request)
{
    if (!kMagic.startsWith(bytes.left(kMagic.size())))
        return Received::Garbage;
    if (bytes.size() < kHeaderBytes)
        return Received::Partial;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + kMagic.size());
    if (length > kMaxRequestBytes || bytes.size() > kHeaderBytes + qint64(length))
        return Received::Garbage;
    if (bytes.size() < kHeaderBytes + qint64(length))
        return Received::Partial;
    const QByteArray body = bytes.mid(kHeaderBytes);
    if (body.isEmpty() || !body.endsWith('\0'))
        return Received::Garbage;
    QStringList items;
    for (const QByteArray &item : body.chopped(1).split('\0'))
        items.append(QString::fromUtf8(item));
    request.workingDir = items.takeFirst();
    request.arguments = items;
    return Received::Request;
}

std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_lock(m_folder + QStringLiteral("/quavelin.lock"))
{
    // A lock is stale only when its process has gone, however long a player runs.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/quavelin-%1").arg(::getuid());
    QDir().mkpath(own);
    QFile::setPermissions(own,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
}

QString SingleInstance::socketPath() const
{
    return m_folder + QStringLiteral("/quavelin.socket");
}

SingleInstance::Role SingleInstance::claim(const Request &request,
                                           std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (tryLock())
            return Role::Player;
        if (m_lock.error() != QLockFile::LockFailedError)
            return Role::Alone;
        if (handOver(request, remaining(deadline)))
            return Role::HandedOver;
        if (deadline.hasExpired())
            return Role::Alone;
        QThread::msleep(20);
    }
}

bool SingleInstance::tryLock()
{
    // The lock file names its process by the application name, and a lock counts as stale
    // when the process of its number has another executable: so the name written is the
    // executable's, whatever the application calls itself.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(
        QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), -1));
    const bool locked = m_lock.tryLock(0);
    QCoreApplication::setApplicationName(name);
    return locked;
}

bool SingleInstance::listen()
{
    if (!m_lock.isLocked())
        return false;
    // A socket left by a player that was killed would refuse the listen.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

bool SingleInstance::handOver(const Request &request, std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(int(remaining(deadline).count())))
        return false;
    socket.write(encode(request));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(remaining(deadline).count())))
            return false;
    }
    // Only a player that confirms has the request; without the answer the start goes on.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(remaining(deadline).count())))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kReceived;
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A client that sends a request in pieces is waited for; its bytes stay queued.
            Request request;
            switch (decode(socket->peek(kHeaderBytes + kMaxRequestBytes + 1), request)) {
            case Received::Partial:
                return;
            case Received::Garbage:
                socket->abort();
                return;
            case Received::Request:
                break;
            }
            socket->readAll();
            socket->putChar(kReceived);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT requested(request);
        });
    }
}

} // namespace quavelin
