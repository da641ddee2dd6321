// The catalogue's figures: with 10,000 catalogue lines stored, opening the
// items-and-services list (its view model built and the first list ready), recomputing a
// line total, and saving a line through the form (the disk sync included), each with the
// resident memory after it.
#include "AddNewItemServiceViewModel.h"
#include "BenchFigures.h"
#include "BenchStore.h"
#include "CoreDataManager.h"
#include "ItemServiceEntity.h"
#include "ItemServiceListModel.h"
#include "ItemsServicesListViewModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

constexpr int catalogueLines = 10000;

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// What one sync of a small write costs on the disk of the data folder by itself: the floor
// under every stored change.
double diskSyncMilliseconds(const QString &dataFolder)
{
    QFile file(QDir(dataFolder).filePath(QStringLiteral("sync-probe.bin")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QList<double> syncs;
    const QByteArray page(4096, 'x');
    for (int run = 0; run < 40; ++run) {
        file.write(page);
        file.flush();
        QElapsedTimer timer;
        timer.start();
        ::fsync(file.handle());
        syncs.append(milliseconds(timer));
    }
    file.remove();
    return median(syncs);
}

} // namespace

void printCatalogueFigures(const QString &dataFolder)
{
    QDir().mkpath(dataFolder);
    const QString path = QDir(dataFolder).filePath(QStringLiteral("CoreDataModel.sqlite"));
    auto store = std::make_unique<CoreDataManager>(path);
    if (!store->isOpen()) {
        std::printf("catalogue: the store at %s could not be opened\n", qPrintable(path));
        return;
    }
    const int existing = int(store->fetchItemServices().size());
    if (existing < catalogueLines) {
        store.reset();
        BenchStoreContents lines;
        lines.catalogueLines = catalogueLines - existing;
        lines.currencies = catalogueCurrencies();
        if (!fillBenchStore(path, lines))
            return;
        store = std::make_unique<CoreDataManager>(path);
    }
    const int stored = int(store->fetchItemServices().size());

    // Opening the list: the view model built (its lists split from the store's lines) and
    // the first rows of the segment shown read.
    QList<double> opening;
    for (int run = 0; run < 30; ++run) {
        QElapsedTimer timer;
        timer.start();
        const ItemServiceViewType viewType =
            run % 2 == 0 ? ItemServiceViewType::editItemsOrServices()
                         : ItemServiceViewType::choiseItemsOrServices(Currency::EUR);
        ItemsServicesListViewModel list(viewType, {}, store.get(), nullptr);
        ItemServiceListModel *shown = list.shownList();
        const int rows = std::min(shown->rowCount(), 12);
        for (int row = 0; row < rows; ++row) {
            shown->data(shown->index(row), ItemServiceListModel::EntityRole);
            shown->data(shown->index(row), ItemServiceListModel::IsSelectedRole);
        }
        opening.append(milliseconds(timer));
    }
    std::printf("catalogue: items-and-services list open (view model built and first list "
                "ready), %d lines: %.3f ms median; resident %.1f MB\n",
                stored, median(opening), residentMegabytes());

    // A line total recomputed as the owner types: one text changes, the total is read.
    AddNewItemServiceViewModel form(SegmentOfferType::items,
                                    AddNewItemServiceViewModel::ViewState::initial(), store.get(),
                                    nullptr);
    form.setName(QStringLiteral("Oak desk"));
    form.setQuantity(QStringLiteral("3"));
    form.setDiscountType(DiscountType::percentage);
    form.setDiscount(QStringLiteral("12,5"));
    form.setTax(QStringLiteral("25"));
    QList<double> totals;
    QString total;
    for (int round = 0; round < 200; ++round) {
        QElapsedTimer timer;
        timer.start();
        constexpr int batch = 100;
        for (int k = 0; k < batch; ++k) {
            form.setPrice(QStringLiteral("1 2%1,%2").arg(k % 10).arg(round % 100));
            total = form.calculateTotal();
        }
        totals.append(milliseconds(timer) / batch);
    }
    std::printf("catalogue: line total recomputation: %.4f ms median (last %s); resident "
                "%.1f MB\n",
                median(totals), qPrintable(total), residentMegabytes());

    // Saving a new line through the form, the disk sync included; the lines are removed
    // afterwards so that the store keeps its size.
    QList<double> saves;
    QList<ItemServiceEntity *> created;
    for (int run = 0; run < 40; ++run) {
        AddNewItemServiceViewModel adding(SegmentOfferType::services,
                                          AddNewItemServiceViewModel::ViewState::initial(),
                                          store.get(), nullptr);
        adding.setName(QStringLiteral("Benchmark service %1").arg(run));
        adding.setPrice(QStringLiteral("149,90"));
        adding.setCurrency(Currency::EUR);
        QElapsedTimer timer;
        timer.start();
        const bool ok = adding.saveItemService();
        saves.append(milliseconds(timer));
        if (!ok) {
            std::printf("catalogue: the store refused a line\n");
            return;
        }
        created.append(store->fetchItemServices().constLast());
    }
    std::printf("catalogue: saving a line (with the disk sync): %.3f ms median, %.3f ms "
                "slowest (the disk's own sync of one page: %.3f ms median); resident %.1f MB\n",
                median(saves), *std::max_element(saves.cbegin(), saves.cend()),
                diskSyncMilliseconds(dataFolder), residentMegabytes());
    for (ItemServiceEntity *line : std::as_const(created))
        store->deleteItemService(line);
}
