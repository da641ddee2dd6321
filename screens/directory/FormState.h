#pragma once

#include "AlertModel.h"

// How the directory's form view models (business profile, client, item or service) publish
// their state to the views.
namespace FormState {

// Sets a field the view model publishes; its change signal goes out only when the value
// changes.
template <typename Owner, typename T>
void set(Owner *owner, T &field, const T &value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(owner->*changed)();
}

// Shows `next` in the form's alert: the texts are kept and the flag that shows the alert is
// raised, its signal going out even when the flag stood already, so that the new texts show.
template <typename Owner>
void showAlert(Owner *owner, AlertModel &alert, bool &shown, const AlertModel &next,
               void (Owner::*shownChanged)())
{
    alert = next;
    shown = true;
    emit(owner->*shownChanged)();
}

} // namespace FormState
