/*
 * Supplies the process's review requester: the installed one when set, otherwise a desktop one
 * that only logs a line.
 */
#include "ReviewRequester.h"

#include <QDebug>
#include <QString>

namespace {
ReviewRequester *installed = nullptr;
} // namespace

ReviewRequester &ReviewRequester::shared()
{
    // Built on first use and kept until exit.
    static DesktopReviewRequester desktop;
    return installed ? *installed : desktop;
}

void ReviewRequester::setShared(ReviewRequester *requester)
{
    installed = requester;
}

void DesktopReviewRequester::requestReview()
{
    qInfo().noquote() << QStringLiteral("Review request: no store review prompt on this desktop.");
}
