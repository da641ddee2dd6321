#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Coordinator.h"

// One slide of the onboarding: its picture, heading and text.
struct OnboardingModel
{
    QUrl image;
    QString title;
    QString subtitle;
};

// The slides in the order they are shown.
class OnboardingSlidesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the onboarding model")

public:
    enum Role { imageRole = Qt::UserRole + 1, titleRole, subtitleRole };

    explicit OnboardingSlidesModel(QList<OnboardingModel> slides, QObject *parent = nullptr);

    const QList<OnboardingModel> &slides() const { return m_slides; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<OnboardingModel> m_slides;
};

// The first screen of a new installation: three slides shown one after the other, moved on
// by "Continue"; "Continue" on the last records that the onboarding is done and opens the
// business-profile form for a new profile.
class OnboardingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the onboarding's destination")

    Q_PROPERTY(OnboardingSlidesModel *metaData READ metaData CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int tabSelection READ tabSelection NOTIFY tabSelectionChanged)
    Q_PROPERTY(QUrl image READ image NOTIFY tabSelectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY tabSelectionChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY tabSelectionChanged)

public:
    // Records the finished onboarding (the stored "isOnboardingCompleted" by default).
    using CompletionStore = std::function<void()>;

    explicit OnboardingViewModel(Coordinator *coordinator, CompletionStore markCompleted = {},
                                 QObject *parent = nullptr);

    // The three slides.
    static QList<OnboardingModel> slides();

    OnboardingSlidesModel *metaData() const { return m_metaData; }
    int count() const { return int(m_metaData->slides().size()); }
    int tabSelection() const { return m_tabSelection; }
    QUrl image() const;
    QString title() const;
    QString subtitle() const;

    // The next slide, or the end of the onboarding on the last one.
    Q_INVOKABLE void continueAction();
    // Records the flag and pushes the business-profile form in its creating state.
    void finishOnboarding();

signals:
    void tabSelectionChanged();

private:
    const OnboardingModel &current() const { return m_metaData->slides().at(m_tabSelection); }

    QPointer<Coordinator> m_coordinator;
    CompletionStore m_markCompleted;
    OnboardingSlidesModel *m_metaData;
    int m_tabSelection = 0;
};

// A new onboarding model with the three slides.
OnboardingViewModel *makeOnboardingViewModel(Coordinator *coordinator, QObject *parent = nullptr);
