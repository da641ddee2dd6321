#include "DestinationTable.h"

#include <QHash>

namespace {

struct Link
{
    QString id;
    QString label;
    QVariantMap arguments;
    QString setsFlag;
};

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

NavigationDestination placeholder(const QString &id, const QVariantMap &arguments)
{
    return {DestinationTable::placeholderComponent(),
            {{QStringLiteral("title"), id},
             {QStringLiteral("arguments"), arguments},
             {QStringLiteral("links"), DestinationTable::placeholderLinks(id, arguments)}}};
}

QHash<QString, DestinationTable::Factory> &factories()
{
    static QHash<QString, DestinationTable::Factory> table = [] {
        QHash<QString, DestinationTable::Factory> placeholders;
        for (const QString &id : allIds())
            placeholders.insert(id, [id](const QVariantMap &arguments, NavigationPathItem *) {
                return placeholder(id, arguments);
            });
        return placeholders;
    }();
    return table;
}

QVariantMap args(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto &[key, value] : pairs)
        map.insert(key, value);
    return map;
}

QList<Link> linksOf(const QString &id, const QVariantMap &arguments)
{
    const QString profileState = arguments.value(QStringLiteral("stateView")).toString();
    if (id == QLatin1String("OnboardingView"))
        return {{QStringLiteral("BusinessProfileView"), QStringLiteral("Finish onboarding"),
                 args({{QStringLiteral("stateView"), QStringLiteral("createing")}}),
                 QStringLiteral("isOnboardingCompleted")}};
    if (id == QLatin1String("BusinessProfileView")) {
        QList<Link> links{
            {QStringLiteral("EditPhotoView"), QStringLiteral("Edit the logo"), {}, {}}};
        if (profileState != QLatin1String("editing"))
            links.append({QStringLiteral("TabBarView"),
                          QStringLiteral("Save or skip the profile"),
                          {},
                          QStringLiteral("isCreatedBusinessProfile")});
        return links;
    }
    if (id == QLatin1String("TabBarView"))
        return {
            {QStringLiteral("CreateInvoiceView"),
             QStringLiteral("Invoices: new invoice"),
             args({{QStringLiteral("viewType"), QStringLiteral("createInvoice")}}),
             {}},
            {QStringLiteral("CreateInvoiceView"),
             QStringLiteral("Estimates: new estimate"),
             args({{QStringLiteral("viewType"), QStringLiteral("createEstimate")}}),
             {}},
            {QStringLiteral("PreviewView"), QStringLiteral("Invoices: a document row"), {}, {}},
            {QStringLiteral("ClientInvoicesListView"), QStringLiteral("Reports: a client"), {}, {}},
            {QStringLiteral("BusinessProfileView"),
             QStringLiteral("Settings: business profile"),
             args({{QStringLiteral("stateView"), QStringLiteral("editing")}}),
             {}},
            {QStringLiteral("ClientsListView"),
             QStringLiteral("Settings: clients"),
             args({{QStringLiteral("viewType"), QStringLiteral("editClient")}}),
             {}},
            {QStringLiteral("ItemsServicesListView"),
             QStringLiteral("Settings: items & services"),
             args({{QStringLiteral("viewType"), QStringLiteral("editItemsOrServices")}}),
             {}},
        };
    if (id == QLatin1String("CreateInvoiceView"))
        return {
            {QStringLiteral("BusinessProfileView"),
             QStringLiteral("Edit the business profile"),
             args({{QStringLiteral("stateView"), QStringLiteral("editing")}}),
             {}},
            {QStringLiteral("ClientsListView"),
             QStringLiteral("Choose the client"),
             args({{QStringLiteral("viewType"), QStringLiteral("choiseClient")}}),
             {}},
            {QStringLiteral("ItemsServicesListView"),
             QStringLiteral("Choose items or services"),
             args({{QStringLiteral("viewType"), QStringLiteral("choiseItemsOrServices")}}),
             {}},
            {QStringLiteral("ChooseTemplateView"), QStringLiteral("Choose the template"), {}, {}},
        };
    if (id == QLatin1String("ChooseTemplateView"))
        return {{QStringLiteral("PreviewView"), QStringLiteral("Save"), {}, {}}};
    if (id == QLatin1String("PreviewView"))
        return {
            {QStringLiteral("CreateInvoiceView"),
             QStringLiteral("Edit"),
             args({{QStringLiteral("viewType"), QStringLiteral("editInvoice")}}),
             {}},
            {QStringLiteral("CreateInvoiceView"),
             QStringLiteral("Convert"),
             args({{QStringLiteral("viewType"), QStringLiteral("convertEstimateToInvoice")}}),
             {}},
            {QStringLiteral("FullscreenPreviewView"),
             QStringLiteral("Full-screen preview"),
             {},
             {}},
        };
    if (id == QLatin1String("ClientsListView"))
        return {{QStringLiteral("AddNewClientView"), QStringLiteral("Add a client"), {}, {}}};
    if (id == QLatin1String("ItemsServicesListView"))
        return {{QStringLiteral("AddNewItemServiceView"),
                 QStringLiteral("Add an item or service"),
                 {},
                 {}}};
    return {};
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

void DestinationTable::resetToPlaceholder(const QString &id)
{
    factories().insert(id, [id](const QVariantMap &arguments, NavigationPathItem *) {
        return placeholder(id, arguments);
    });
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
    return {placeholderComponent(), {{QStringLiteral("title"), id}}};
}

QUrl DestinationTable::placeholderComponent()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Navigation/PlaceholderView.qml"));
}

QVariantList DestinationTable::placeholderLinks(const QString &id, const QVariantMap &arguments)
{
    QVariantList list;
    for (const Link &link : linksOf(id, arguments))
        list.append(QVariantMap{{QStringLiteral("id"), link.id},
                                {QStringLiteral("label"), link.label},
                                {QStringLiteral("arguments"), link.arguments},
                                {QStringLiteral("setsFlag"), link.setsFlag}});
    return list;
}
