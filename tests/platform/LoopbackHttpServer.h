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
// sends the body one byte every 50 ms.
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
                    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                    answer += "Connection: close\r\n\r\n";
                    m_request.clear();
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
    bool silent = false;
    bool trickle = false;
    int requests = 0;

private:
    QByteArray m_request;
    QList<QTcpSocket *> m_sockets;
};
