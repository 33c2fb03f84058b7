#include "platform/qt/QtMainThread.h"
#include "qt/EventLoopSpin.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace quavelin {
namespace {

using test::spinFor;
using test::spinUntil;
using WakerKind = QtMainThread::WakerKind;

class QtWakerTest : public ::testing::TestWithParam<WakerKind>
{
protected:
    std::unique_ptr<MainThreadWaker> makeWaker(std::function<void()> f)
    {
        return m_mainThread.createWaker(std::move(f), GetParam());
    }
    // Raises the waker from another thread, `times` times, and waits until that thread is done.
    static void raiseFromWorker(MainThreadWaker &waker, int times = 1)
    {
        std::thread worker([&] {
            for (int i = 0; i < times; ++i)
                waker.wake();
        });
        worker.join();
    }

    QtMainThread m_mainThread;
};

TEST_P(QtWakerTest, RunsOnTheMainThreadWhenRaisedFromAnother)
{
    std::atomic<int> runs = 0;
    std::thread::id ranOn;
    const auto waker = makeWaker([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    raiseFromWorker(*waker);
    ASSERT_TRUE(spinUntil([&] { return runs == 1; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_P(QtWakerTest, RaisesBeforeARunAreServedByOne)
{
    int runs = 0;
    const auto waker = makeWaker([&] { ++runs; });
    raiseFromWorker(*waker, 100);
    waker->wake(); // the main thread may raise it too
    ASSERT_TRUE(spinUntil([&] { return runs >= 1; }));
    spinFor(30);
    EXPECT_EQ(runs, 1);

    // A raise after the run brings another one.
    raiseFromWorker(*waker);
    ASSERT_TRUE(spinUntil([&] { return runs == 2; }));
}

TEST_P(QtWakerTest, RaiseDuringItsRunBringsAnotherRun)
{
    int runs = 0;
    std::unique_ptr<MainThreadWaker> waker;
    waker = makeWaker([&] {
        if (++runs == 1)
            raiseFromWorker(*waker);
    });
    waker->wake();
    EXPECT_TRUE(spinUntil([&] { return runs == 2; }));
}

TEST_P(QtWakerTest, IsServedInsideModalLoops)
{
    struct Case
    {
        const char *name;
        // Runs a modal loop until `quit` is called from inside it.
        std::function<void(std::function<void()> &quit)> runModal;
    };
    const Case cases[] = {
        {"nested event loop",
         [](std::function<void()> &quit) {
             QEventLoop loop;
             quit = [&] { loop.quit(); };
             loop.exec();
         }},
        {"message box",
         [](std::function<void()> &quit) {
             QMessageBox box(QMessageBox::Information, QStringLiteral("Quavelin"),
                             QStringLiteral("Modal"), QMessageBox::Ok);
             quit = [&] { box.done(QMessageBox::Ok); };
             box.exec();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::function<void()> quit;
        bool servedInside = false;
        bool modalDone = false;
        const auto waker = makeWaker([&] {
            servedInside = !modalDone;
            if (quit)
                quit();
        });
        m_mainThread.post([&] {
            // The worker raises once the modal loop runs.
            QTimer::singleShot(0, [&] { raiseFromWorker(*waker); });
            c.runModal(quit);
            modalDone = true;
        });
        ASSERT_TRUE(spinUntil([&] { return modalDone; }));
        EXPECT_TRUE(servedInside);
    }
}

TEST_P(QtWakerTest, FunctionMayDestroyItsWaker)
{
    int runs = 0;
    std::unique_ptr<MainThreadWaker> waker;
    waker = makeWaker([&] {
        waker.reset();
        ++runs; // the function goes on after its waker is gone
    });
    raiseFromWorker(*waker);
    ASSERT_TRUE(spinUntil([&] { return runs == 1; }));
    spinFor(20);
    EXPECT_EQ(runs, 1);
}

TEST_P(QtWakerTest, DestroyedWakerRunsNothing)
{
    int runs = 0;
    auto waker = makeWaker([&] { ++runs; });
    raiseFromWorker(*waker);
    waker.reset();
    spinFor(30);
    EXPECT_EQ(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtWakerTest,
                         ::testing::Values(WakerKind::EventFd, WakerKind::Queued),
                         [](const ::testing::TestParamInfo<WakerKind> &info) {
                             return info.param == WakerKind::EventFd ? "EventFd" : "Queued";
                         });

TEST(QtMainThread, PostedFunctionsRunLaterInOrder)
{
    QtMainThread mainThread;
    QStringList ran;
    mainThread.post([&] { ran.append(QStringLiteral("first")); });
    mainThread.post([&] { ran.append(QStringLiteral("second")); });
    EXPECT_TRUE(ran.isEmpty());
    mainThread.processPendingEvents();
    EXPECT_EQ(ran, QStringList({"first", "second"}));
}

TEST(QtMainThread, PostedFunctionsDieWithIt)
{
    bool ran = false;
    {
        QtMainThread mainThread;
        mainThread.post([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quavelin
