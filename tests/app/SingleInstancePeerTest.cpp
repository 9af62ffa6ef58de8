// One instance per user: two peers of one id in this process, and peers in a
// child process (this test executable started again in a child role).
#include "app/startup/SingleInstancePeer.h"

#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

using namespace Sartorine;

namespace {

// These variables carry the folder and the role from ChildPeer to the Role test in the child
// process. An ordinary run has no folder set, and Role then skips itself.
const char kChildFolder[] = "VST_PEER_CHILD_FOLDER";
const char kChildRole[] = "VST_PEER_CHILD_ROLE";

// Writes raw bytes to the peer's socket and reports whether the connection
// was closed without an answer.
bool ClosedWithoutAnswer(const QString& serverName, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // Failing to connect must not pass for a dropped message, so it gives false.
    if (!socket.waitForConnected(2000)) return false;
    socket.write(bytes);
    socket.flush();
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    // The peer under test lives in this same thread and can answer only while events are
    // processed; a blocking wait here would starve it.
    while (socket.state() == QLocalSocket::ConnectedState && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answer += socket.readAll();
    }
    // Picks up bytes that arrived together with the disconnect, which would count as an answer.
    answer += socket.readAll();
    // If the five seconds run out, the socket is still connected and the result is false.
    return socket.state() != QLocalSocket::ConnectedState && answer.isEmpty();
}

// Builds a message by hand: a version byte, the length in four bytes with the highest first, then
// the text. Frame(1, 3, "abc") gives 01 00 00 00 03 61 62 63. The length is not checked against
// the text, so callers can make the two disagree.
QByteArray Frame(char version, quint32 length, const QByteArray& text)
{
    QByteArray f;
    f += version;
    f += char(length >> 24);
    f += char(length >> 16);
    f += char(length >> 8);
    f += char(length);
    return f + text;
}

// Runs this executable again, limited to the Role test, and collects what it prints. Its caller
// waits for "first" before relying on the child holding the place.
class ChildPeer {
public:
    ChildPeer(const QString& folder, const char* role)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildFolder, folder);
        env.insert(kChildRole, role);
        // The child runs one test of this executable: a shard of its own
        // would hold none.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        process.setProcessEnvironment(env);
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({"--gtest_filter=SingleInstanceChild.Role", "--gtest_shuffle=0"});
        process.start();
    }
    ~ChildPeer()
    {
        // Neither role ends by itself, so a child still running must be killed here or it would
        // outlive the test.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for a line the child printed.
    bool WaitForLine(const QByteArray& line)
    {
        QElapsedTimer timer;
        timer.start();
        // Output is kept between calls, so a line that came along with an earlier one is still
        // found. The newline in the search makes sure the line has arrived whole.
        while (!output.contains(line + "\n") && timer.elapsed() < 20000) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
        }
        return output.contains(line + "\n");
    }
    void Kill()
    {
        // On Unix this ends the child without running its destructors, so its lock and socket
        // files stay behind for the takeover test.
        process.kill();
        process.waitForFinished(5000);
    }

    QProcess process;
    QByteArray output;
};

} // namespace

// The child's side, run only when the parent started this executable with a
// role: "serve" holds the first place and prints every message; "hang" holds
// it and never runs its event loop.
TEST(SingleInstanceChild, Role)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    const QString role = qEnvironmentVariable(kChildRole);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of the two-process tests";
    SingleInstancePeer peer("child-test", nullptr, folder);
    std::printf("%s\n", peer.isRunning() ? "second" : "first");
    // Output to a pipe is buffered, and without the flush the parent would wait for a line that is
    // never sent.
    std::fflush(stdout);
    if (role == "hang") {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    QObject::connect(&peer, &SingleInstancePeer::messageReceived, [](const QString& m) {
        std::printf("message:%s\n", m.toUtf8().constData());
        std::fflush(stdout);
    });
    QEventLoop loop;
    // Nothing quits this loop; the child serves until the parent kills it.
    loop.exec();
}

class SingleInstance : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each has a folder of its own and equal ids
    // in different tests don't meet.
    QString folder = VstTest::MakeScratchFolder();
};

TEST_F(SingleInstance, TheSecondSeesTheFirstAndItsMessagesArriveWholeAndInOrder)
{
    SingleInstancePeer first("one-id", nullptr, folder);
    SingleInstancePeer second("one-id", nullptr, folder);
    SingleInstancePeer other("another-id", nullptr, folder);
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
    EXPECT_FALSE(other.isRunning());
    // Masks out all but the group's and others' read and write rights; none of them may be set on
    // the socket.
    EXPECT_EQ(QFileInfo(first.serverName()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    QSignalSpy received(&first, &SingleInstancePeer::messageReceived);
    const QString unicode = QString::fromUtf8("/home/u/파일 ü^x.zpac^");
    // Exactly at the limit, since each 'a' is one byte in UTF-8. One more character, tried at the
    // end, must be refused.
    const QString longest(SingleInstancePeer::MaxMessageBytes, QChar('a'));
    for (const QString& m : {QString("/opt/vestoria^a.zpac^"), QString(), unicode, longest})
        EXPECT_TRUE(second.sendMessage(m, 5000));
    // Checked without processing further events, so the messages must have been delivered by the
    // time sendMessage returned.
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[0][0].toString(), QString("/opt/vestoria^a.zpac^"));
    EXPECT_EQ(received[1][0].toString(), QString());
    EXPECT_EQ(received[2][0].toString(), unicode);
    EXPECT_EQ(received[3][0].toString(), longest);
    EXPECT_FALSE(second.sendMessage(longest + "b", 1000));
}

TEST_F(SingleInstance, OversizedAndMalformedMessagesAreDroppedAndTheFirstKeepsWorking)
{
    SingleInstancePeer first("one-id", nullptr, folder);
    QSignalSpy received(&first, &SingleInstancePeer::messageReceived);
    const quint32 tooLong = SingleInstancePeer::MaxMessageBytes + 1;
    // Each entry breaks one rule of the frame. The second announces a huge length but sends three
    // bytes, so it has to be refused on its header instead of waiting for the rest.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"64 KiB + 1", Frame(1, tooLong, QByteArray(int(tooLong), 'a'))},
        {"length past the limit, no text", Frame(1, 0xffffffffu, "abc")},
        {"unknown version", Frame(2, 3, "abc")},
        {"more bytes than the length", Frame(1, 3, "abcdef")},
        {"not UTF-8", Frame(1, 2, "\xff\xfe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ClosedWithoutAnswer(first.serverName(), c.bytes));
    }
    // Lets a late delivery happen before the count is checked for zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 0);

    SingleInstancePeer second("one-id", nullptr, folder);
    EXPECT_TRUE(second.sendMessage("after", 5000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toString(), QString("after"));
}

TEST_F(SingleInstance, MessagesBeforeAnyReceiverAreKeptAndDeliveredInOrder)
{
    SingleInstancePeer first("one-id", nullptr, folder);
    SingleInstancePeer second("one-id", nullptr, folder);
    // Nothing is connected to the signal yet, but the send must still succeed.
    ASSERT_TRUE(second.sendMessage("m1", 5000));
    ASSERT_TRUE(second.sendMessage("m2", 5000));
    QStringList got;
    QObject::connect(&first, &SingleInstancePeer::messageReceived,
                     [&](const QString& m) { got << m; });
    // Sent after the connection, so it must not overtake the two kept messages.
    ASSERT_TRUE(second.sendMessage("m3", 5000));
    QTRY_COMPARE(got.size(), 3);
    EXPECT_EQ(got, QStringList({"m1", "m2", "m3"}));
}

TEST_F(SingleInstance, AChildProcessIsSeenItsLockAndSocketTakenOverOnceItIsKilled)
{
    ChildPeer child(folder, "serve");
    ASSERT_TRUE(child.WaitForLine("first")) << child.output.constData();
    {
        // Lives only in this block, so it is gone before the child is killed and can't take the
        // place itself.
        SingleInstancePeer here("child-test", nullptr, folder);
        EXPECT_TRUE(here.isRunning());
        EXPECT_TRUE(here.sendMessage("/opt/vestoria^b.zpac^", 5000));
        EXPECT_TRUE(child.WaitForLine("message:/opt/vestoria^b.zpac^"));
    }
    child.Kill();
    // Shows that the files really were left behind; otherwise the next peer would merely start in
    // an empty folder.
    ASSERT_TRUE(QFileInfo::exists(folder + "/child-test.lock"));
    ASSERT_TRUE(QFileInfo::exists(folder + "/child-test.peer"));

    SingleInstancePeer first("child-test", nullptr, folder);
    EXPECT_FALSE(first.isRunning());
    QSignalSpy received(&first, &SingleInstancePeer::messageReceived);
    SingleInstancePeer second("child-test", nullptr, folder);
    EXPECT_TRUE(second.isRunning());
    EXPECT_TRUE(second.sendMessage("taken over", 5000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toString(), QString("taken over"));
}

TEST_F(SingleInstance, ASendToAHungFirstInstanceReturnsAfterTheTimeout)
{
    ChildPeer child(folder, "hang");
    ASSERT_TRUE(child.WaitForLine("first")) << child.output.constData();
    SingleInstancePeer here("child-test", nullptr, folder);
    EXPECT_TRUE(here.isRunning());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(here.sendMessage("nobody reads this", 400));
    // The lower bound leaves 50 ms for timer inaccuracy under the 400 ms timeout; the upper one is
    // wide to allow for a busy machine.
    EXPECT_GE(timer.elapsed(), 350);
    EXPECT_LT(timer.elapsed(), 4000);
}

TEST(PeerMessage, AMessageCutAnywhereWaitsForTheRestAndOnlyAWholeOneIsTaken)
{
    const QString text = QString::fromUtf8("/opt/vestoria^/home/u/파일.zpac^");
    const QByteArray whole = PeerMessage::Encode(text);
    // Tries each cut from no bytes to one short of the whole, including cuts inside the header and
    // inside a multi-byte character.
    for (int n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        QString out = "untouched";
        EXPECT_EQ(PeerMessage::Decode(whole.left(n), &out), PeerMessage::Decoded::Incomplete);
        EXPECT_EQ(out, QString("untouched"));
    }
    QString out;
    EXPECT_EQ(PeerMessage::Decode(whole, &out), PeerMessage::Decoded::Complete);
    EXPECT_EQ(out, text);
    // Only the header is given, with a length of 65537, so the limit must be applied before any
    // text arrives.
    EXPECT_EQ(PeerMessage::Decode(Frame(1, 0x10001, QByteArray()), &out),
              PeerMessage::Decoded::TooLong);
    // One wrong version byte is enough to reject the message, although the header is not complete.
    EXPECT_EQ(PeerMessage::Decode(QByteArray(1, '\0'), &out), PeerMessage::Decoded::Malformed);
}
