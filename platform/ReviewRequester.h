#pragma once

// Asks the platform to let the user review the application. The desktop has no store
// review prompt: it prints one line.
class ReviewRequester
{
public:
    virtual ~ReviewRequester() = default;
    virtual void requestReview() = 0;

    static ReviewRequester &shared();
    static void setShared(ReviewRequester *requester); // not owned; null brings back the desktop's
};

class DesktopReviewRequester : public ReviewRequester
{
public:
    void requestReview() override;
};
