#pragma once

#include "AlertModel.h"
#include "SegmentedItem.h"
#include "ViewTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class Coordinator;
class CoreDataManager;
#include "ItemServiceEntity.h"
class ItemServiceListModel;

// The items-and-services list: the stored catalogue lines split into items and services.
// Opened to choose lines for a document (in the document's currency), a tap hands the
// line on through the notification bus and closes the list; opened to manage the
// catalogue, a tap opens the line in the form and the row's delete button deletes it. The
// list follows the form's notifications.
class ItemsServicesListViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the destination table")

    Q_PROPERTY(ItemServiceListModel *items READ items CONSTANT)
    Q_PROPERTY(ItemServiceListModel *services READ services CONSTANT)
    Q_PROPERTY(bool shouldShowAlert READ shouldShowAlert WRITE setShouldShowAlert NOTIFY
                   shouldShowAlertChanged)
    // 0 for items, 1 for services.
    Q_PROPERTY(int offerSelection READ offerSelectionIndex WRITE setOfferSelectionIndex NOTIFY
                   offerSelectionChanged)
    // The list of the segment shown.
    Q_PROPERTY(ItemServiceListModel *shownList READ shownList NOTIFY offerSelectionChanged)
    // The segment titles, "Items" and "Services" (English keys, translated when shown).
    Q_PROPERTY(QStringList segmentTitles READ segmentTitles CONSTANT)
    Q_PROPERTY(AlertModel alert READ alert NOTIFY alertChanged)
    Q_PROPERTY(bool isChoosing READ isChoosing CONSTANT)
    // The ISO code of the document's currency while choosing.
    Q_PROPERTY(QString documentCurrency READ documentCurrency CONSTANT)

public:
    ItemsServicesListViewModel(ItemServiceViewType viewType,
                               QList<ItemServiceEntity *> selectedItemService,
                               CoreDataManager *coreDataManager, Coordinator *coordinator,
                               QObject *parent = nullptr);

    ItemServiceListModel *items() const { return m_items; }
    ItemServiceListModel *services() const { return m_services; }
    bool shouldShowAlert() const { return m_shouldShowAlert; }
    void setShouldShowAlert(bool value);
    SegmentOfferType offerSelection() const { return m_offerSelection; }
    void setOfferSelection(SegmentOfferType value);
    int offerSelectionIndex() const { return m_offerSelection == SegmentOfferType::items ? 0 : 1; }
    void setOfferSelectionIndex(int index);
    ItemServiceListModel *shownList() const;
    static QStringList segmentTitles();
    const QList<ItemServiceEntity *> &selectedItemService() const { return m_selectedItemService; }
    AlertModel alert() const { return m_alert; }
    ItemServiceViewType viewType() const { return m_viewType; }
    bool isChoosing() const;
    QString documentCurrency() const;

    // Two lines match when both ids are present and equal, or both are absent.
    static bool matches(const ItemServiceEntity *a, const ItemServiceEntity *b);

    // Reloads both lists from the store.
    void fetchItemsServices();
    // The bus handlers, each with the notification's object.
    void handleCreated(const QVariant &object);
    void handleUpdated(const QVariant &object);
    void handleDeleted(const QVariant &object);

    Q_INVOKABLE bool isSelected(ItemServiceEntity *line) const;
    // Whether the line may be chosen; when not, the currency alert shows.
    Q_INVOKABLE bool canSelect(ItemServiceEntity *line);
    // The row's delete button, for a line of either list.
    Q_INVOKABLE void deleteLine(ItemServiceEntity *line);
    // The row's action on a line the list shows: opens the line in the form (as the kind it
    // is), or hands it to the document. Any other line does nothing.
    Q_INVOKABLE void selectRow(ItemServiceEntity *line);
    // The bottom button: the form for a new line of the segment shown.
    Q_INVOKABLE void addNew();
    // The back button.
    Q_INVOKABLE void back();

    // The form's arguments for a line (or a new one) of a kind, as the destination table
    // takes them.
    static QVariantMap formArguments(SegmentOfferType offerType, ItemServiceEntity *line);
    // The lines an opener hands over to be shown as selected, in whatever form it holds
    // them: a list of entities (from QML or C++), a list model whose rows carry them, or a
    // single line. Anything else, and lines already deleted, are left out.
    static QList<ItemServiceEntity *> linesFrom(const QVariant &value);

signals:
    void shouldShowAlertChanged();
    void offerSelectionChanged();
    void alertChanged();

private:
    void observeNotifications();
    void refetch();
    bool acceptsCurrency(const ItemServiceEntity *line) const;
    ItemServiceListModel *listOf(const ItemServiceEntity *line) const;
    bool isListed(const ItemServiceEntity *line) const;
    void raiseAlert(const QString &title, const QString &subtitle);
    static ItemServiceEntity *entityFrom(const QVariant &object);
    // Removes every line matching `line` from the list; true when any went.
    static bool removeMatching(ItemServiceListModel *list, const ItemServiceEntity *line);

    QPointer<CoreDataManager> m_store;
    QPointer<Coordinator> m_coordinator;
    ItemServiceViewType m_viewType;
    ItemServiceListModel *m_items;
    ItemServiceListModel *m_services;
    bool m_shouldShowAlert = false;
    SegmentOfferType m_offerSelection = SegmentOfferType::items;
    QList<ItemServiceEntity *> m_selectedItemService;
    AlertModel m_alert;
    // Set once a line was chosen or back was tapped: the list is on its way out, and a
    // second tap must not hand a line again or pop the screen beneath.
    bool m_hasLeft = false;
};
