#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A one-route HTTP server on 127.0.0.1 that answers every request with the status and body
// it is given, or, when silent, reads the request and never answers, or, when trickling,
// sends the body one byte every 50 ms; it can also announce a length of its choosing, none,
// or send a chunked body without end.
class LoopbackHttpServer : public QTcpServer
{
public:
    LoopbackHttpServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || silent)
                        return;
                    ++requests;
                    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
                    answer += "Content-Type: application/json\r\n";
                    if (endlessChunks)
                        answer += "Transfer-Encoding: chunked\r\n";
                    else if (!omitLength)
                        answer +=
                            "Content-Length: " +
                            QByteArray::number(declaredLength >= 0 ? declaredLength : body.size()) +
                            "\r\n";
                    answer += "Connection: close\r\n\r\n";
                    m_request.clear();
                    if (endlessChunks) {
                        // The body, then blanks in chunks for as long as the client reads.
                        socket->write(answer + chunk(body));
                        auto *timer = new QTimer(socket);
                        connect(timer, &QTimer::timeout, socket, [socket] {
                            if (socket->bytesToWrite() < 256 * 1024)
                                socket->write(chunk(QByteArray(16 * 1024, ' ')));
                        });
                        connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
                        timer->start(1);
                        return;
                    }
                    if (trickle) {
                        socket->write(answer);
                        auto *timer = new QTimer(socket);
                        connect(timer, &QTimer::timeout, socket,
                                [this, socket, sent = 0]() mutable {
                                    if (sent < body.size())
                                        socket->write(body.mid(sent++, 1));
                                });
                        timer->start(50);
                        return;
                    }
                    answer += body;
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/config.json").arg(serverPort()));
    }

    int status = 200;
    QByteArray body;
    // The Content-Length announced in place of the body's own size.
    qint64 declaredLength = -1;
    // No Content-Length: the body ends where the connection closes.
    bool omitLength = false;
    // A chunked body that starts with `body` and never ends.
    bool endlessChunks = false;
    bool silent = false;
    bool trickle = false;
    int requests = 0;

private:
    static QByteArray chunk(const QByteArray &data)
    {
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }

    QByteArray m_request;
    QList<QTcpSocket *> m_sockets;
};
