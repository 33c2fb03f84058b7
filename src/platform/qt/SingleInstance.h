#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace quavelin {

// One player per user session. The first start holds a lock file and listens on a local socket
// in the user's runtime folder; a later start hands its command line to it over that socket
// and leaves. A lock or a socket left behind by a player that was killed is taken over. Main
// thread only.
//
// claim() needs no application object, so that a second start leaves before it connects to
// the display; listen() needs the application's event loop.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // What a start asks of the player: its arguments (without the program) and the folder it
    // was started in, against which relative paths are meant.
    struct Request
    {
        QStringList arguments;
        QString workingDir;
    };
    enum class Role {
        Player, // this process is the player and hears later starts
        HandedOver, // the running player has the request; this process should end
        Alone, // neither: the folder is not usable or the player does not answer; play alone
    };

    // The lock and the socket live in `folder`: by default $XDG_RUNTIME_DIR, else a folder of
    // the user's own under the temporary folder.
    explicit SingleInstance(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the player (takes the lock), or hands `request` to the running one. A player that
    // holds the lock but does not listen yet (it is starting) is waited for up to `patience`.
    [[nodiscard]] Role claim(const Request &request,
                             std::chrono::milliseconds patience = std::chrono::seconds(3));
    // The player hears later starts from now on (requested()). False when the socket cannot be
    // made: the player then plays alone.
    bool listen();

    [[nodiscard]] static QString defaultFolder();
    [[nodiscard]] QString socketPath() const;

Q_SIGNALS:
    // A later start's request, after the player has told it that the request arrived.
    void requested(const quavelin::SingleInstance::Request &request);

private:
    [[nodiscard]] bool tryLock();
    [[nodiscard]] bool handOver(const Request &request, std::chrono::milliseconds timeout) const;
    void serve();

    QString m_folder;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace quavelin
