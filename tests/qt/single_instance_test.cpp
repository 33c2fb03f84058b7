#include "platform/qt/SingleInstance.h"
#include "qt/EventLoopSpin.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quavelin {
namespace {

using namespace std::chrono_literals;
using Role = SingleInstance::Role;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A later start, on a thread of its own: it blocks until the player has answered, which
    // the player does from this thread's event loop.
    std::future<Role> startLater(const SingleInstance::Request &request,
                                 std::chrono::milliseconds patience = 3s)
    {
        return std::async(std::launch::async, [this, request, patience] {
            SingleInstance later(folder());
            return later.claim(request, patience);
        });
    }
    Role finish(std::future<Role> &start)
    {
        EXPECT_TRUE(test::spinUntil([&] { return start.wait_for(0s) == std::future_status::ready; },
                                    10000));
        return start.get();
    }

    [[nodiscard]] QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsCommandLineToThePlayer)
{
    SingleInstance player(folder());
    ASSERT_EQ(player.claim({{}, QStringLiteral("/")}), Role::Player);
    ASSERT_TRUE(player.listen());
    QList<SingleInstance::Request> heard;
    QObject::connect(&player, &SingleInstance::requested,
                     [&](const SingleInstance::Request &request) { heard.append(request); });

    const QStringList arguments {QStringLiteral("Two.cue"), QStringLiteral("ä b"),
                                 QStringLiteral("")};
    for (int k = 0; k < 2; ++k) {
        auto later = startLater({arguments, QStringLiteral("/home/u/discs")});
        EXPECT_EQ(finish(later), Role::HandedOver);
    }
    ASSERT_TRUE(test::spinUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[0].arguments, arguments);
    EXPECT_EQ(heard[0].workingDir, "/home/u/discs");
}

// A player that holds the lock but is still starting (it does not listen yet) is waited for.
TEST_F(SingleInstanceTest, ALaterStartWaitsForAPlayerThatIsStillStarting)
{
    SingleInstance player(folder());
    ASSERT_EQ(player.claim({}), Role::Player);
    bool heard = false;
    QObject::connect(&player, &SingleInstance::requested, [&] { heard = true; });
    auto later = startLater({{QStringLiteral("/dev/sr0")}, QStringLiteral("/")});
    test::spinFor(300);
    ASSERT_TRUE(player.listen());
    EXPECT_EQ(finish(later), Role::HandedOver);
    EXPECT_TRUE(test::spinUntil([&] { return heard; }));

    // One that never listens is given up on: the start plays alone rather than not at all.
    SingleInstance mute(folder() + QStringLiteral("/mute"));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/mute")));
    ASSERT_EQ(mute.claim({}), Role::Player);
    SingleInstance late(folder() + QStringLiteral("/mute"));
    EXPECT_EQ(late.claim({}, 200ms), Role::Alone);
}

// A player killed without its exit leaves its lock and its socket file; the next start takes
// both over and becomes the player.
TEST_F(SingleInstanceTest, TheLockAndSocketOfAKilledPlayerAreTakenOver)
{
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    QFile lock(folder() + QStringLiteral("/quavelin.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nquavelin\n" + QSysInfo::machineHostName().toUtf8()
               + "\n");
    lock.close();
    // A socket file that nobody listens on.
    const QByteArray socketPath = (folder() + QStringLiteral("/quavelin.socket")).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(socketPath)));

    SingleInstance next(folder());
    ASSERT_EQ(next.claim({}, 1s), Role::Player);
    ASSERT_TRUE(next.listen());
    auto later = startLater({});
    EXPECT_EQ(finish(later), Role::HandedOver);
}

// A client that sends something else is cut off and the player goes on hearing starts.
TEST_F(SingleInstanceTest, AStrayClientIsCutOff)
{
    SingleInstance player(folder());
    ASSERT_EQ(player.claim({}), Role::Player);
    ASSERT_TRUE(player.listen());
    int heard = 0;
    QObject::connect(&player, &SingleInstance::requested, [&] { ++heard; });

    QLocalSocket stray;
    stray.connectToServer(player.socketPath());
    ASSERT_TRUE(stray.waitForConnected(2000));
    stray.write(QByteArray(64, 'x'));
    stray.flush();
    EXPECT_TRUE(test::spinUntil([&] { return stray.state() == QLocalSocket::UnconnectedState; }));

    auto later = startLater({});
    EXPECT_EQ(finish(later), Role::HandedOver);
    EXPECT_TRUE(test::spinUntil([&] { return heard == 1; }));
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockLeavesTheStartAlone)
{
    SingleInstance nowhere(folder() + QStringLiteral("/missing/folder"));
    EXPECT_EQ(nowhere.claim({}, 200ms), Role::Alone);
    EXPECT_FALSE(nowhere.listen());
}

} // namespace
} // namespace quavelin
