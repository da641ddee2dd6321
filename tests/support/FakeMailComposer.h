#pragma once

#include "MailComposer.h"

#include <QList>
#include <QString>

// A mail composer whose answers the test gives: it keeps every message it is handed and says
// it can send while canSend holds.
class FakeMailComposer : public MailComposer
{
public:
    bool canSend = true;
    QList<Message> composed;

    bool canSendMail() const override { return canSend; }
    void compose(const Message &message) override { composed.append(message); }
    void answer(Result result, const QString &error = QString()) { emit finished(result, error); }
};
