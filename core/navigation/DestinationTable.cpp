#include "DestinationTable.h"

#include <QDebug>
#include <QHash>

namespace {

const QStringList &allIds()
{
    static const QStringList ids{
        QStringLiteral("EditPhotoView"),         QStringLiteral("TabBarView"),
        QStringLiteral("PreviewView"),           QStringLiteral("AddNewClientView"),
        QStringLiteral("BusinessProfileView"),   QStringLiteral("ClientsListView"),
        QStringLiteral("ItemsServicesListView"), QStringLiteral("ChooseTemplateView"),
        QStringLiteral("CreateInvoiceView"),     QStringLiteral("AddNewItemServiceView"),
        QStringLiteral("FullscreenPreviewView"), QStringLiteral("ClientInvoicesListView"),
        QStringLiteral("OnboardingView"),
    };
    return ids;
}

QHash<QString, DestinationTable::Factory> &factories()
{
    static QHash<QString, DestinationTable::Factory> table;
    return table;
}

} // namespace

QStringList DestinationTable::ids()
{
    return allIds();
}

DestinationTable::Factory DestinationTable::factory(const QString &id)
{
    return factories().value(id);
}

void DestinationTable::registerDestination(const QString &id, Factory factory)
{
    factories().insert(id, std::move(factory));
}

namespace {
QHash<QString, DestinationTable::PageFactory> &pageFactories()
{
    static QHash<QString, DestinationTable::PageFactory> table;
    return table;
}
} // namespace

void DestinationTable::registerPage(const QString &id, PageFactory factory)
{
    pageFactories().insert(id, std::move(factory));
}

NavigationDestination DestinationTable::page(const QString &id, QObject *owner)
{
    if (const PageFactory factory = pageFactories().value(id))
        return factory(owner);
    qWarning().noquote() << QStringLiteral("No page is known by the id ") + id;
    return {};
}
