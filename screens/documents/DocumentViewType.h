#pragma once

#include "ViewTypes.h"

#include <QString>

#include <optional>

// How an editor or a template chooser was opened, as the destination arguments and the
// screens name it ("createInvoice", "editEstimate", ...).
QString viewTypeName(InvoiceViewType::Case kind);
std::optional<InvoiceViewType::Case> viewTypeCase(const QString &name);

// Invoices, new or edited, and converted estimates; the rest are estimates.
bool isInvoiceGroup(InvoiceViewType::Case kind);
// The kinds that carry a stored document.
bool carriesDocument(InvoiceViewType::Case kind);
// The title of the editor and the chooser ("New Invoice", "Convert Estimate", ...), the
// English text that the screens translate.
QString screenTitle(InvoiceViewType::Case kind);
