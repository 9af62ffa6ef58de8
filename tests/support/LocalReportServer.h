// A local stand-in for the report service: answers every request on
// 127.0.0.1 with a fixed status and body and keeps what it received. Tests
// allow plain loopback addresses (SetCrashReportPlainLoopbackAllowed) to use
// it. GUI thread only.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {

struct ReceivedRequest {
    QByteArray method;
    QByteArray target;
    QByteArray contentType;
    QByteArray body;
};

// Each connection collects its bytes in a buffer of its own until Answer finds a whole request
// there, records it and replies. All of it runs from socket signals, so a test must let the event
// loop run before it looks at requests.
class LocalReportServer {
public:
    LocalReportServer()
    {
        // Port 0 lets the system choose a free port, which Base reads back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                // The lambda's copy keeps the buffer alive between readyRead signals, since a
                // request may arrive in several pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    Answer(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // The status line's text after the HTTP version, read when the reply is written, so a test
    // sets it before the request comes in.
    QByteArray status = "200 OK";
    QByteArray answer;
    std::vector<ReceivedRequest> requests;
    int connections = 0;

private:
    void Answer(QTcpSocket* socket, const QByteArray& data)
    {
        const int headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        ReceivedRequest r;
        // Stays 0 without a Content-Length header, so such a request counts as complete at the
        // blank line.
        int length = 0;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
        if (requestLine.size() >= 2) {
            r.method = requestLine[0];
            r.target = requestLine[1];
        }
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length") length = value.toInt();
            if (name == "content-type") r.contentType = value;
        }
        // The 4 is the length of the blank line's \r\n\r\n: with headerEnd 100 and length 20, the
        // reply waits for 124 bytes.
        if (data.size() < headerEnd + 4 + length) return;
        r.body = data.mid(headerEnd + 4, length);
        requests.push_back(r);
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        // Closes only after the reply's pending bytes are written.
        socket->disconnectFromHost();
    }

    QTcpServer server;
};

// One form field of a received body, decoded.
inline QString Field(const ReceivedRequest& r, const QString& key)
{
    return QUrlQuery(QString::fromLatin1(r.body)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace VstTest
