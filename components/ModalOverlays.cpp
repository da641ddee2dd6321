#include "ModalOverlays.h"

ModalOverlays::ModalOverlays(QObject *parent) : QObject(parent) {}

void ModalOverlays::add(QObject *overlay)
{
    if (!overlay)
        return;
    drop(overlay);
    m_overlays.append(overlay);
    connect(overlay, &QObject::destroyed, this, &ModalOverlays::remove, Qt::UniqueConnection);
    emit countChanged();
}

void ModalOverlays::remove(QObject *overlay)
{
    const qsizetype before = m_overlays.size();
    drop(overlay);
    if (m_overlays.size() != before)
        emit countChanged();
}

void ModalOverlays::drop(QObject *overlay)
{
    // A destroyed overlay has left a null pointer behind; it goes with the next change.
    m_overlays.removeIf(
        [overlay](const QPointer<QObject> &at) { return at.isNull() || at.data() == overlay; });
}
