# The items and services: the item-or-service form, the items-and-services list and the
# catalogue cell.
list(APPEND quorvel_directory_sources
    CatalogueScreens.cpp
    AddNewItemServiceViewModel.cpp AddNewItemServiceViewModel.h
    CatalogueFormRules.cpp CatalogueFormRules.h
    ItemServiceListModel.cpp ItemServiceListModel.h
    ItemsServicesListViewModel.cpp ItemsServicesListViewModel.h
)
list(APPEND quorvel_directory_qml
    AddNewItemServiceView.qml
    ItemServiceViewCell.qml
    ItemsServicesListView.qml
)
